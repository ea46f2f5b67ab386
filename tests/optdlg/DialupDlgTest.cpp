// The dial-up settings dialog over the test phone book of the dial-up
// service, and without the service (as on Linux): the entries listed and
// the stored one selected, what OK writes, the warning without the service.
#include <QLineEdit>

#include "CComboBox.h"
#include "CDialupDlg.h"
#include "CSystemConf.h"
#include "OptDlgTestUtil.h"
#include "RasFake.h"

using namespace optdlgtest;

namespace {

void Store(const char* name, const char* user, const char* password, const char* mode) {
  CSystemConf conf;
  conf.WriteIni("DIALUP", "DialupName", name);
  conf.WriteIni("DIALUP", "DialupId", user);
  conf.WriteIni("DIALUP", "DialupPW", password);
  conf.WriteIni("DIALUP", "ConnectMode", mode);
}

std::vector<std::string> Items(CDialog& dlg) {
  auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(CDialupDlg::IDC_ENTRY));
  std::vector<std::string> items;
  for (int i = 0; i < combo->GetCount(); ++i) {
    CString t;
    combo->GetLBText(i, t);
    items.push_back(t.GetString());
  }
  return items;
}

std::string Selected(CDialog& dlg) {
  auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(CDialupDlg::IDC_ENTRY));
  int sel = combo->GetCurSel();
  if (sel < 0) return "<none>";
  CString t;
  combo->GetLBText(sel, t);
  return t.GetString();
}

class DialupDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The phone book's order differs from the sorted list's.
    for (const char* name : {"会社", "Office", "Home", "home2"}) ras.AddEntry({name, "", "", true, 0});
  }
  ProgramFolder folder;
  Harness harness;
  kv::RasFake ras;
};

// The stored entry is found by its exact name in the sorted list; a name
// that is gone (or differs in case) selects nothing, and OK then stores an
// empty name.
TEST_F(DialupDlgTest, SelectsTheStoredEntryByItsExactName) {
  kv::ScopedRasSystem useRas(&ras);
  struct Case {
    const char* stored;
    const char* selected;
    const char* written;
  } cases[] = {
      {"Home", "Home", "Home"},
      {"会社", "会社", "会社"},
      {"home", "<none>", ""},
      {"Gone", "<none>", ""},
      {"", "<none>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Store(c.stored, "user1", "pw1", "0");
    CDialupDlg dlg;
    INT_PTR rc = harness.Run(dlg, [&] {
      // Sorted as list boxes sort, without case.
      EXPECT_EQ(Items(dlg), (std::vector<std::string>{"Home", "home2", "Office", "会社"}));
      EXPECT_EQ(Selected(dlg), c.selected);
      Click(dlg, IDOK);
    });
    EXPECT_EQ(rc, IDOK);
    EXPECT_EQ(RawIni(folder, "DIALUP", "DialupName"), c.written);
  }
  EXPECT_TRUE(harness.boxes.empty());
  EXPECT_EQ(kv::RasLoadedCount(), 0) << "the library goes with the dialog";
}

// The edits, the masked password and the check box; OK writes all four keys,
// the password in its protected form; Cancel writes nothing.
TEST_F(DialupDlgTest, OkWritesTheSection) {
  kv::ScopedRasSystem useRas(&ras);
  Store("Office", "taro", "pw-taro", "yes");
  CDialupDlg dlg;
  harness.Run(dlg, [&] {
    EXPECT_EQ(Text(dlg, CDialupDlg::IDC_USER), "taro");
    EXPECT_EQ(Text(dlg, CDialupDlg::IDC_PASSWORD), "pw-taro");
    auto* password = qobject_cast<QLineEdit*>(dlg.GetDlgItem(CDialupDlg::IDC_PASSWORD)->GetWidget());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->maxLength(), 40);
    EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.GetDlgItem(CDialupDlg::IDC_USER)->GetWidget())->maxLength(), 40);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CDialupDlg::IDC_CONFIRM)) << "anything but 0 shows checked";
    static_cast<CComboBox*>(dlg.GetDlgItem(CDialupDlg::IDC_ENTRY))->SetCurSel(0);
    dlg.SetDlgItemText(CDialupDlg::IDC_USER, "hanako");
    dlg.SetDlgItemText(CDialupDlg::IDC_PASSWORD, "neu");
    Click(dlg, IDOK);
  });
  EXPECT_EQ(RawIni(folder, "DIALUP", "DialupName"), "Home");
  EXPECT_EQ(RawIni(folder, "DIALUP", "DialupId"), "hanako");
  EXPECT_EQ(RawIni(folder, "DIALUP", "ConnectMode"), "1");
  std::string stored = RawIni(folder, "DIALUP", "DialupPW");
  EXPECT_EQ(stored.rfind("{kvp1}", 0), 0u) << stored;
  CSystemConf conf;
  conf.LoadDialup();
  EXPECT_STREQ(conf.m_Dialup.DialupPW, "neu");

  CDialupDlg again;
  harness.Run(again, [&] {
    EXPECT_EQ(Selected(again), "Home");
    Click(again, CDialupDlg::IDC_CONFIRM);
    Click(again, IDCANCEL);
  });
  EXPECT_EQ(RawIni(folder, "DIALUP", "ConnectMode"), "1");
  CDialupDlg third;
  harness.Run(third, [&] {
    Click(third, CDialupDlg::IDC_CONFIRM);
    Click(third, IDOK);
  });
  EXPECT_EQ(RawIni(folder, "DIALUP", "ConnectMode"), "0");
  EXPECT_TRUE(harness.boxes.empty());
}

// Without the dial-up service the dialog warns once and still saves the
// edits and the box, with an empty entry; a phone book that cannot be read
// leaves the list empty without a word.
TEST_F(DialupDlgTest, WithoutTheServiceOrItsPhoneBook) {
  Store("Home", "taro", "pw-taro", "0");
  {
    CDialupDlg dlg;
    harness.Run(dlg, [&] {
      EXPECT_TRUE(Items(dlg).empty());
      dlg.SetDlgItemText(CDialupDlg::IDC_USER, "jiro");
      Click(dlg, CDialupDlg::IDC_CONFIRM);
      Click(dlg, IDOK);
    });
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_EQ(harness.boxes[0].text, "RASAPI32.DLL が見つかりませんので、ダイヤルアップの設定は無効です");
    EXPECT_EQ(harness.boxes[0].caption, "ダイヤルアップ設定　警告");
    EXPECT_EQ(harness.boxes[0].type, (UINT)(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(RawIni(folder, "DIALUP", "DialupName"), "");
    EXPECT_EQ(RawIni(folder, "DIALUP", "DialupId"), "jiro");
    EXPECT_EQ(RawIni(folder, "DIALUP", "ConnectMode"), "1");
  }
  harness.boxes.clear();
  ras.SetEnumEntriesResult(ERROR_CANNOT_FIND_PHONEBOOK_ENTRY);
  kv::ScopedRasSystem useRas(&ras);
  CDialupDlg dlg;
  harness.Run(dlg, [&] { EXPECT_TRUE(Items(dlg).empty()); });
  EXPECT_TRUE(harness.boxes.empty());
}

}  // namespace
