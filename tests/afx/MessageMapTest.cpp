// Message maps bind handlers by message, id and code, most derived class
// first; controls notify their parent only for what the user does.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <algorithm>
#include <QTest>
#include <string>
#include <vector>

#include "CButton.h"
#include "CComboBox.h"
#include "CDialog.h"
#include "CTabCtrl.h"
#include "WinMsg.h"

namespace {

constexpr UINT UM_PING = WM_USER + 5;

class CBaseTestDlg : public CDialog {
 public:
  CBaseTestDlg() : CDialog(500) {}
  std::vector<std::string> log;

 protected:
  void OnRun() { log.push_back("base:run"); }
  void OnCheck() { log.push_back("base:check"); }
  void OnSize(UINT type, int cx, int cy) { log.push_back("size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy)); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTestDlg, CDialog)
  ON_BN_CLICKED(1005, &CBaseTestDlg::OnRun)
  ON_BN_CLICKED(1004, &CBaseTestDlg::OnCheck)
  ON_WM_SIZE()
END_MESSAGE_MAP()

class CDerivedTestDlg : public CBaseTestDlg {
 public:
  CComboBox m_combo;
  CTabCtrl m_tab;
  LRESULT vetoTabChange = 0;
  std::vector<UINT> seen;

  void DoDataExchange(CDataExchange* pDX) override {
    CBaseTestDlg::DoDataExchange(pDX);
    DDX_Control(pDX, 1003, m_combo);
    DDX_Control(pDX, 1006, m_tab);
  }
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    seen.push_back(msg);
    return CBaseTestDlg::WindowProc(msg, wp, lp);
  }

 private:
  void OnRun() { log.push_back("derived:run"); }
  void OnCommandRange(UINT id) { log.push_back("range " + std::to_string(id)); }
  void OnComboChange() { log.push_back("combo " + std::to_string(m_combo.GetCurSel())); }
  void OnEditChange() { log.push_back("edit"); }
  void OnTabChanging(NMHDR* h, LRESULT* r) {
    log.push_back("changing " + std::to_string(h->idFrom) + " from " + std::to_string(m_tab.GetCurSel()));
    *r = vetoTabChange;
  }
  void OnTabChange(NMHDR*, LRESULT* r) {
    log.push_back("changed " + std::to_string(m_tab.GetCurSel()));
    *r = 0;
  }
  LRESULT OnPing(WPARAM wp, LPARAM lp) { return (LRESULT)(wp * 100 + lp); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedTestDlg, CBaseTestDlg)
  ON_BN_CLICKED(1005, &CDerivedTestDlg::OnRun)
  ON_COMMAND_RANGE(40001, 40009, &CDerivedTestDlg::OnCommandRange)
  ON_CBN_SELCHANGE(1003, &CDerivedTestDlg::OnComboChange)
  ON_EN_CHANGE(1002, &CDerivedTestDlg::OnEditChange)
  ON_NOTIFY(TCN_SELCHANGING, 1006, &CDerivedTestDlg::OnTabChanging)
  ON_NOTIFY(TCN_SELCHANGE, 1006, &CDerivedTestDlg::OnTabChange)
  ON_MESSAGE(UM_PING, &CDerivedTestDlg::OnPing)
END_MESSAGE_MAP()

TEST(MessageMap, MostDerivedEntryWinsAndBaseEntriesStillServe) {
  CDerivedTestDlg dlg;
  ASSERT_TRUE(dlg.Create(500));
  dlg.log.clear();
  SendMessage(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(1005, BN_CLICKED), 0);
  SendMessage(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(1004, BN_CLICKED), 0);
  SendMessage(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(40003, 0), 0);
  SendMessage(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(40010, 0), 0);  // outside the range: nobody
  SendMessage(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(1005, EN_CHANGE), 0);  // another code: nobody
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"derived:run", "base:check", "range 40003"}));
  EXPECT_EQ(SendMessage(dlg.m_hWnd, UM_PING, 3, 4), 304);
  EXPECT_EQ(SendMessage(dlg.m_hWnd, WM_USER + 99, 3, 4), 0);
  dlg.DestroyWindow();
}

TEST(MessageMap, WindowProcSeesEveryMessageAndSizeIsTheClientSize) {
  CDerivedTestDlg dlg;
  ASSERT_TRUE(dlg.Create(500));
  ASSERT_FALSE(dlg.seen.empty());
  EXPECT_EQ(dlg.seen.front(), WM_SIZE);  // before WM_INITDIALOG, as dialogs get it
  EXPECT_NE(std::find(dlg.seen.begin(), dlg.seen.end(), (UINT)WM_INITDIALOG), dlg.seen.end());
  dlg.log.clear();
  dlg.MoveWindow(10, 10, 320, 200);  // hidden: reported at once all the same
  dlg.MoveWindow(20, 20, 320, 200);  // same size: no second report
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"size 0 320x200"}));
  // The close button cancels a dialog.
  dlg.ShowWindow(SW_SHOW);
  dlg.GetWidget()->close();
  EXPECT_TRUE(dlg.IsModalEnded());
  EXPECT_EQ(dlg.GetModalResult(), IDCANCEL);
  dlg.seen.clear();
  dlg.DestroyWindow();
  EXPECT_EQ(dlg.seen.front(), WM_DESTROY);
}

// The first show of a top-level window activates it and then reports its
// size once more, so a window that lays itself out once activated is laid
// out before it is seen; the platform's own activation that may follow, and
// later shows, add neither.
TEST(MessageMap, FirstShowActivatesAndThenReportsTheSize) {
  CDerivedTestDlg dlg;
  ASSERT_TRUE(dlg.Create(500));
  dlg.MoveWindow(10, 10, 320, 200);
  dlg.seen.clear();
  dlg.log.clear();
  auto count = [&](UINT m) { return std::count(dlg.seen.begin(), dlg.seen.end(), m); };
  dlg.ShowWindow(SW_SHOW);
  EXPECT_EQ(count(WM_ACTIVATE), 1);
  // The last message of the show is the size, after the activation.
  ASSERT_FALSE(dlg.seen.empty());
  EXPECT_EQ(dlg.seen.back(), (UINT)WM_SIZE);
  EXPECT_LT(std::find(dlg.seen.begin(), dlg.seen.end(), (UINT)WM_ACTIVATE) - dlg.seen.begin(), (long)dlg.seen.size() - 1);
  RECT client;
  dlg.GetClientRect(&client);
  ASSERT_FALSE(dlg.log.empty());
  EXPECT_EQ(dlg.log.back(), "size 0 " + std::to_string(client.right) + "x" + std::to_string(client.bottom));
  QCoreApplication::processEvents();
  EXPECT_EQ(count(WM_ACTIVATE), 1);
  dlg.ShowWindow(SW_HIDE);
  QCoreApplication::processEvents();
  dlg.seen.clear();
  dlg.ShowWindow(SW_SHOW);
  EXPECT_EQ(count(WM_SIZE), 0);
  dlg.DestroyWindow();

  // Shown without activation: no activation, no second size.
  CDerivedTestDlg quiet;
  ASSERT_TRUE(quiet.Create(500));
  quiet.seen.clear();
  quiet.ShowWindow(SW_SHOWNA);
  EXPECT_EQ(std::count(quiet.seen.begin(), quiet.seen.end(), (UINT)WM_ACTIVATE), 0);
  EXPECT_EQ(std::count(quiet.seen.begin(), quiet.seen.end(), (UINT)WM_SIZE), 0);
  quiet.DestroyWindow();
}

TEST(MessageMap, NotificationsOnlyForUserActions) {
  CDerivedTestDlg dlg;
  ASSERT_TRUE(dlg.Create(500));
  dlg.ShowWindow(SW_SHOW);
  dlg.m_combo.AddString("北海道");
  dlg.m_combo.AddString("沖縄");
  dlg.m_tab.InsertItem(0, "一");
  dlg.m_tab.InsertItem(1, "二");
  auto* check = static_cast<CButton*>(dlg.GetDlgItem(1004));
  dlg.log.clear();

  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> expect;
  } steps[] = {
      {"program selects in the combo", [&] { dlg.m_combo.SetCurSel(1); }, {}},
      {"program checks the box", [&] { check->SetCheck(BST_CHECKED); }, {}},
      {"program selects a tab", [&] { dlg.m_tab.SetCurSel(1); }, {}},
      {"user picks with the keyboard",
       [&] { QTest::keyClick(dlg.m_combo.GetWidget(), Qt::Key_Up); },
       {"combo 0"}},
      {"user clicks the box", [&] { QTest::mouseClick(check->GetWidget(), Qt::LeftButton); }, {"base:check"}},
      {"user clicks tab 0", [&] {
         RECT r;
         dlg.m_tab.GetItemRect(0, &r);
         QTest::mouseClick(dlg.m_tab.GetWidget(), Qt::LeftButton, {}, QPoint(r.left + 5, r.top + 5));
       },
       {"changing 1006 from 1", "changed 0"}},
      {"user presses Right on the focused tab control",
       [&] { QTest::keyClick(dlg.m_tab.GetWidget(), Qt::Key_Right); },
       {"changing 1006 from 0", "changed 1"}},
      {"an edit's text set by the program notifies, as edit controls do",
       [&] { dlg.SetDlgItemText(1002, "x"); }, {"edit"}},
  };
  for (Step& s : steps) {
    dlg.log.clear();
    s.act();
    EXPECT_EQ(dlg.log, s.expect) << s.what;
  }
  EXPECT_EQ(check->GetCheck(), BST_UNCHECKED);  // the user's click took it back off
  dlg.DestroyWindow();
}

TEST(MessageMap, OwnerCanKeepTheTabSelection) {
  CDerivedTestDlg dlg;
  ASSERT_TRUE(dlg.Create(500));
  dlg.ShowWindow(SW_SHOW);
  dlg.m_tab.InsertItem(0, "一");
  dlg.m_tab.InsertItem(1, "二");
  EXPECT_EQ(dlg.m_tab.GetCurSel(), 0);
  dlg.vetoTabChange = 1;
  dlg.log.clear();
  RECT r;
  dlg.m_tab.GetItemRect(1, &r);
  QTest::mouseClick(dlg.m_tab.GetWidget(), Qt::LeftButton, {}, QPoint(r.left + 5, r.top + 5));
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"changing 1006 from 0"}));
  EXPECT_EQ(dlg.m_tab.GetCurSel(), 0);
  dlg.DestroyWindow();
}

TEST(MessageMap, RadioButtonsOfAGroupExcludeEachOther) {
  CDerivedTestDlg dlg;
  ASSERT_TRUE(dlg.Create(500));
  dlg.ShowWindow(SW_SHOW);
  QTest::mouseClick(dlg.GetDlgItem(1008)->GetWidget(), Qt::LeftButton);
  QTest::mouseClick(dlg.GetDlgItem(1009)->GetWidget(), Qt::LeftButton);
  EXPECT_EQ(dlg.IsDlgButtonChecked(1008), (UINT)BST_UNCHECKED);
  EXPECT_EQ(dlg.IsDlgButtonChecked(1009), (UINT)BST_CHECKED);
  static_cast<CButton*>(dlg.GetDlgItem(1009))->SetCheck(BST_UNCHECKED);  // the program may clear a group
  EXPECT_EQ(dlg.IsDlgButtonChecked(1009), (UINT)BST_UNCHECKED);
  dlg.DestroyWindow();
}

TEST(ComboBox, KeepsCp932TextsDataAndSortOrder) {
  CDerivedTestDlg dlg;
  ASSERT_TRUE(dlg.Create(500));
  CComboBox& c = dlg.m_combo;
  EXPECT_EQ(c.GetCurSel(), CB_ERR);
  EXPECT_EQ(c.AddString("表示"), 0);
  EXPECT_EQ(c.GetCurSel(), CB_ERR);  // a new list has no selection
  EXPECT_EQ(c.InsertString(0, "ソース"), 0);
  EXPECT_EQ(c.AddString("abc"), 2);
  c.SetItemData(2, 77);
  CString t;
  EXPECT_EQ(c.GetLBText(1, t), 4);
  EXPECT_STREQ(t, "表示");
  EXPECT_EQ(c.GetItemData(2), (DWORD_PTR)77);
  EXPECT_EQ(c.FindStringExact(-1, "ABC"), 2);
  EXPECT_EQ(c.FindString(-1, "ソ"), 0);
  EXPECT_EQ(c.FindString(-1, "zz"), CB_ERR);
  EXPECT_EQ(c.SetCurSel(5), CB_ERR);
  EXPECT_EQ(c.GetCurSel(), CB_ERR);
  EXPECT_EQ(c.GetLBText(9, t), CB_ERR);
  c.ResetContent();
  EXPECT_EQ(c.GetCount(), 0);
  EXPECT_EQ(c.FindString(-1, "a"), CB_ERR);
  dlg.DestroyWindow();
}

}  // namespace
