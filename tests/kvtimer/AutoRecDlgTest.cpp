// The scheduler's settings dialog: its two pages on the tab control, the
// icon page's place lists and what it writes, the timer page's quarter-hour
// list and the timer keys written when a tab is left or the dialog ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <functional>
#include <string>

#include "AfxModal.h"
#include "CAutoRecDlg.h"
#include "CButton.h"
#include "CComboBox.h"
#include "CTabCtrl.h"
#include "ProgramFolder.h"
#include "ProgramTestUtil.h"
#include "Profile.h"
#include "RasFake.h"

namespace {

using kv::afx::ModalKind;
using kv::afx::ModalRequest;

class AutoRecDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = kvtest::FreshFolder("autorec");
    kv::SetProgramFolderForTest(m_folder.c_str(), "KVtimer");
  }
  void TearDown() override { kv::SetProgramFolderForTest(nullptr); }
  void Ini(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, (m_folder + "Kumovar.ini").c_str());
  }
  std::string Value(const char* section, const char* key) { return kvtest::IniValue(m_folder, section, key); }
  INT_PTR Run(const std::function<void(CAutoRecDlg&)>& body) {
    CAutoRecDlg dlg;
    kv::afx::ScopedModalHook hook([&](ModalRequest& r) {
      ASSERT_EQ(r.dialog, &dlg);
      body(dlg);
      if (!dlg.IsModalEnded()) dlg.EndDialog(IDCANCEL);
    });
    return dlg.DoModal();
  }
  static CComboBox* Combo(CDialog& page, int id) { return static_cast<CComboBox*>(page.GetDlgItem(id)); }
  // The user picks item `index` of a list.
  static void Choose(CDialog& page, int id, int index) {
    Combo(page, id)->SetCurSel(index);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
  }
  static void ClickTab(CDialog& page, int id, int item) {
    auto* tab = static_cast<CTabCtrl*>(page.GetDlgItem(id));
    RECT r;
    tab->GetItemRect(item, &r);
    QTest::mouseClick(tab->GetWidget(), Qt::LeftButton, {}, QPoint(r.left + 4, r.top + 4));
  }
  static std::string Text(CComboBox* c) {
    CString t;
    if (c->GetCurSel() >= 0) c->GetLBText(c->GetCurSel(), t);
    return t.GetString();
  }
  void WritePlaces() {
    kvtest::WriteText(m_folder + "PinpointDlg1.cache", "0,北海道,/weather/jp/1/\r\n1,東京都,/weather/jp/13/\r\n");
    kvtest::WriteText(m_folder + "PinpointDlg2.cache",
                      "0,0,道北,/a/\r\n0,1,道央,/b/\r\nno comma\r\n1,0,23区,/c/\r\n1,1,多摩,/d/\r\n");
    kvtest::WriteText(m_folder + "PinpointDlg3.cache",
                      "0,0,0,稚内市,/x\r\n0,1,0,札幌市,/y\r\n1,1,0,八王子市,/z\r\n1,1,1,青梅市,/w\r\n1,0,0,千代田区,/v\r\n");
  }

  std::string m_folder;
};

TEST_F(AutoRecDlgTest, IconPageReadsThePlaceListsAndWritesItsKeysOnOK) {
  WritePlaces();
  Ini("AUTO_REC", "IconUseFlag", "1");
  Ini("AUTO_REC", "IconUseDialup", "0");
  Ini("AUTO_REC", "IconUseDate", "1");
  Ini("AUTO_REC", "IconUseTime", "12");  // not a slot: shown as 9 o'clock, as the icon reads it
  Ini("AUTO_REC", "IconUseCombo1Index", "1");
  Ini("AUTO_REC", "IconUseCombo2Index", "1");
  Ini("AUTO_REC", "IconUseCombo3Index", "1");
  INT_PTR result = Run([&](CAutoRecDlg& d) {
    auto* tab = static_cast<CTabCtrl*>(d.GetDlgItem(1001));
    ASSERT_EQ(tab->GetItemCount(), 2);
    CDialog& icon = d.IconPage();
    EXPECT_TRUE(icon.IsWindowVisible());
    EXPECT_FALSE(d.TimerPage().IsWindowVisible());
    EXPECT_EQ(icon.IsDlgButtonChecked(1019), (UINT)BST_CHECKED);
    EXPECT_EQ(icon.IsDlgButtonChecked(1020), (UINT)BST_UNCHECKED);
    EXPECT_EQ(Combo(icon, 1003)->GetCount(), 2);
    EXPECT_EQ(Text(Combo(icon, 1003)), "明日");
    EXPECT_EQ(Combo(icon, 1004)->GetCount(), 8);
    EXPECT_EQ(Text(Combo(icon, 1004)), " 9時");
    EXPECT_EQ(Text(Combo(icon, 1005)), "東京都");
    EXPECT_EQ(Combo(icon, 1009)->GetCount(), 2);
    EXPECT_EQ(Text(Combo(icon, 1009)), "多摩");
    EXPECT_EQ(Combo(icon, 1010)->GetCount(), 2);
    EXPECT_EQ(Text(Combo(icon, 1010)), "青梅市");

    // Another prefecture selects its first area and that area's first city.
    Choose(icon, 1005, 0);
    EXPECT_EQ(Text(Combo(icon, 1009)), "道北");
    EXPECT_EQ(Combo(icon, 1010)->GetCount(), 1);
    EXPECT_EQ(Text(Combo(icon, 1010)), "稚内市");
    Choose(icon, 1009, 1);
    EXPECT_EQ(Text(Combo(icon, 1010)), "札幌市");
    Choose(icon, 1004, 6);
    static_cast<CButton*>(icon.GetDlgItem(1023))->Click();

    // The tab switches pages.
    ClickTab(d, 1001, 1);
    EXPECT_FALSE(icon.IsWindowVisible());
    EXPECT_TRUE(d.TimerPage().IsWindowVisible());
    static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
  });
  EXPECT_EQ(result, IDOK);
  const char* expected[][2] = {{"IconUseFlag", "1"},        {"IconUseDialup", "0"},      {"IconUseDate", "1"},
                               {"IconUseTime", "6"},        {"IconUseAlldata", "1"},     {"IconUseCombo1Index", "0"},
                               {"IconUseCombo2Index", "1"}, {"IconUseCombo3Index", "0"}};
  for (const auto& e : expected) EXPECT_EQ(Value("AUTO_REC", e[0]), e[1]) << e[0];
}

TEST_F(AutoRecDlgTest, DialupBoxesAreOfferedOnlyWithTheDialupService) {
  Ini("AUTO_REC", "IconUseDialup", "1");
  Ini("AUTO_REC_TAB", "TimerDialup00", "1");
  struct Page {
    const char* name;
    int box;
    std::function<CDialog&(CAutoRecDlg&)> page;
  } pages[] = {{"icon", 1020, [](CAutoRecDlg& d) -> CDialog& { return d.IconPage(); }},
               {"timer", 1025, [](CAutoRecDlg& d) -> CDialog& { return d.TimerPage(); }}};
  // Without the service (as on Linux): disabled, the stored state kept and
  // written back unchanged, the reason beside each box.
  Run([&](CAutoRecDlg& d) {
    for (const Page& p : pages) {
      SCOPED_TRACE(p.name);
      CDialog& page = p.page(d);
      EXPECT_FALSE(page.GetDlgItem(p.box)->IsWindowEnabled());
      EXPECT_EQ(page.IsDlgButtonChecked(p.box), (UINT)BST_CHECKED);
      CString reason;
      page.GetDlgItemText(CAutoRecDlg::IDC_DIALUP_REASON, reason);
      EXPECT_EQ(std::string(reason.GetString()), "RASAPI32.DLL のロードに失敗しました");
    }
    // KV_KVTIMER_SCREENSHOT names a folder for pictures of both pages.
    const char* shots = std::getenv("KV_KVTIMER_SCREENSHOT");
    if (shots && *shots) {
      d.IconPage().GetWidget()->window()->grab().save(QString::fromLocal8Bit(shots) + "/autorec-icon.png");
      ClickTab(d, 1001, 1);
      d.TimerPage().GetWidget()->window()->grab().save(QString::fromLocal8Bit(shots) + "/autorec-timer.png");
    }
    static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
  });
  EXPECT_EQ(Value("AUTO_REC", "IconUseDialup"), "1");
  EXPECT_EQ(Value("AUTO_REC_TAB", "TimerDialup00"), "1");

  // With the service: enabled, nothing beside them.
  kv::RasFake ras;
  kv::ScopedRasSystem useRas(&ras);
  Run([&](CAutoRecDlg& d) {
    for (const Page& p : pages) {
      SCOPED_TRACE(p.name);
      CDialog& page = p.page(d);
      EXPECT_TRUE(page.GetDlgItem(p.box)->IsWindowEnabled());
      CString reason;
      page.GetDlgItemText(CAutoRecDlg::IDC_DIALUP_REASON, reason);
      EXPECT_TRUE(reason.IsEmpty());
    }
  });
}

TEST_F(AutoRecDlgTest, WithoutPlaceListsTheListsAreEmptyAndCancelWritesNothing) {
  Run([&](CAutoRecDlg& d) {
    EXPECT_EQ(Combo(d.IconPage(), 1005)->GetCount(), 0);
    EXPECT_EQ(Combo(d.IconPage(), 1010)->GetCount(), 0);
    static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
  });
  EXPECT_EQ(Value("AUTO_REC", "IconUseFlag"), "");
  Run([&](CAutoRecDlg& d) { static_cast<CButton*>(d.GetDlgItem(IDOK))->Click(); });
  EXPECT_EQ(Value("AUTO_REC", "IconUseCombo1Index"), "-1");
  EXPECT_EQ(Value("AUTO_REC", "IconUseCombo3Index"), "-1");
}

TEST_F(AutoRecDlgTest, TimerTabsWriteTheirFifteenKeysWhenLeft) {
  kv::RasFake ras;  // the dial-up box is offered only with the service
  kv::ScopedRasSystem useRas(&ras);
  Ini("AUTO_REC_TAB", "TimerUseFlag00", "1");
  Ini("AUTO_REC_TAB", "TimerExecTime00", "06:45");
  Ini("AUTO_REC_TAB", "SpasFlag00", "1");
  Ini("AUTO_REC_TAB", "TimerUseFlag01", "1");
  Ini("AUTO_REC_TAB", "TimerExecTime01", "07:10");  // not a quarter hour
  Ini("AUTO_REC_TAB", "KafunFlag01", "1");
  INT_PTR result = Run([&](CAutoRecDlg& d) {
    ClickTab(d, 1001, 1);
    CTimerPage& page = d.TimerPage();
    CComboBox* time = Combo(page, 1005);
    ASSERT_EQ(time->GetCount(), 97);
    CString item;
    time->GetLBText(1, item);
    EXPECT_STREQ(item, "00:00");
    time->GetLBText(96, item);
    EXPECT_STREQ(item, "23:45");
    EXPECT_EQ(Text(time), "06:45");
    EXPECT_EQ(page.IsDlgButtonChecked(1022), (UINT)BST_CHECKED);

    // Timer 01's 07:10 is no item: the list keeps 06:45, and leaving the tab
    // writes that.
    ClickTab(page, 1001, 1);
    EXPECT_EQ(Text(time), "06:45");
    EXPECT_EQ(page.IsDlgButtonChecked(1022), (UINT)BST_UNCHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(1030), (UINT)BST_CHECKED);
    static_cast<CButton*>(page.GetDlgItem(1025))->Click();
    ClickTab(page, 1001, 2);
    EXPECT_EQ(Text(time), "使用しない");
    EXPECT_EQ(Value("AUTO_REC_TAB", "TimerExecTime01"), "06:45");
    EXPECT_EQ(Value("AUTO_REC_TAB", "TimerUseFlag01"), "1");
    EXPECT_EQ(Value("AUTO_REC_TAB", "TimerDialup01"), "1");
    EXPECT_EQ(Value("AUTO_REC_TAB", "KafunFlag01"), "1");
    EXPECT_EQ(Value("AUTO_REC_TAB", "CyouipicFlag01"), "0");
    EXPECT_EQ(Value("AUTO_REC_TAB", "TimerExecTime00"), "06:45") << "written when tab 00 was left";

    // Timer 02 set to 23:45, then OK saves the tab shown.
    Choose(page, 1005, 96);
    static_cast<CButton*>(page.GetDlgItem(1032))->Click();
    static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Value("AUTO_REC_TAB", "TimerUseFlag02"), "1");
  EXPECT_EQ(Value("AUTO_REC_TAB", "TimerExecTime02"), "23:45");
  EXPECT_EQ(Value("AUTO_REC_TAB", "CyouipicFlag02"), "1");
  EXPECT_EQ(Value("AUTO_REC_TAB", "WeekDataFlag02"), "0");

  // "使用しない" is saved as 00:00 with the flag off; a cancelled dialog keeps
  // what its tab changes wrote.
  Run([&](CAutoRecDlg& d) {
    ClickTab(d, 1001, 1);
    Choose(d.TimerPage(), 1005, 0);
    ClickTab(d.TimerPage(), 1001, 3);
    static_cast<CButton*>(d.GetDlgItem(IDCANCEL))->Click();
  });
  EXPECT_EQ(Value("AUTO_REC_TAB", "TimerUseFlag00"), "0");
  EXPECT_EQ(Value("AUTO_REC_TAB", "TimerExecTime00"), "00:00");
}

}  // namespace
