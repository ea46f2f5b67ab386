// The multi-row tab bar and menus from resources.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QTest>
#include <string>
#include <vector>

#include "CBitmap.h"
#include "CDialog.h"
#include "CMenu.h"
#include "CTabCtrl.h"
#include "CTabCtrlWidget.h"

namespace {

const char* const kTitles[] = {"週間天気予報", "ピンポイント", "衛星写真", "降雨アニメ", "アメダス", "潮汐予報",
                               "天気図", "台風情報", "指数予報", "警報・注意報", "花粉情報", "潮位グラフ"};

struct TabFixture : ::testing::Test {
  CDialog host{500};
  CTabCtrl* tab = nullptr;
  void SetUp() override {
    ASSERT_TRUE(host.Create(500));
    tab = static_cast<CTabCtrl*>(host.GetDlgItem(1006));
    for (int i = 0; i < 12; ++i) tab->InsertItem(i, kTitles[i]);
  }
  void TearDown() override { host.DestroyWindow(); }
  RECT Item(int i) {
    RECT r;
    EXPECT_TRUE(tab->GetItemRect(i, &r));
    return r;
  }
};

TEST_F(TabFixture, SingleLineKeepsOneRowOfGridWidths) {
  tab->MoveWindow(0, 0, 400, 200);
  EXPECT_EQ(tab->GetRowCount(), 1);
  EXPECT_EQ(tab->GetCurSel(), 0);
  // 6 px per CP932 byte plus 6 px each side; "天気図" is 6 bytes.
  EXPECT_EQ(Item(0).right - Item(0).left, 84);
  EXPECT_EQ(Item(6).right - Item(6).left, 48);
  EXPECT_EQ(Item(0).left, 2);
  EXPECT_EQ(Item(1).left, Item(0).right);
  EXPECT_EQ(Item(11).bottom, 20);
}

// One line of twelve tabs (804 px) in 400 px: two arrows at the right end
// move the row by one item; a selected tab is scrolled into view; a wide
// enough control or multi-line mode has no arrows.
TEST_F(TabFixture, SingleLineTooWideScrollsWithArrows) {
  tab->MoveWindow(0, 0, 400, 200);
  CTabCtrlWidget* w = tab->Widget();
  ASSERT_TRUE(w->Scrolls());
  QRect back = w->ArrowRect(-1), on = w->ArrowRect(1);
  EXPECT_EQ(on.right(), 397);
  EXPECT_EQ(back.right() + 1, on.left());
  // Under the arrows there is no item to click.
  TCHITTESTINFO hit{};
  hit.pt = POINT{back.left() + 2, 8};
  EXPECT_EQ(tab->HitTest(&hit), -1);
  QTest::mouseClick(w, Qt::LeftButton, {}, back.center());  // nothing before the first
  EXPECT_EQ(w->FirstShown(), 0);
  QTest::mouseClick(w, Qt::LeftButton, {}, on.center());
  EXPECT_EQ(w->FirstShown(), 1);
  EXPECT_EQ(Item(1).left, 2);
  EXPECT_EQ(tab->GetCurSel(), 0);  // scrolling selects nothing
  hit.pt = POINT{4, 8};
  EXPECT_EQ(tab->HitTest(&hit), 1);
  QTest::mouseClick(w, Qt::LeftButton, {}, back.center());
  EXPECT_EQ(w->FirstShown(), 0);
  // The last tab, selected, comes whole into view; the right arrow then
  // has nothing more to show.
  tab->SetCurSel(11);
  EXPECT_LE(Item(11).right, back.left());
  EXPECT_GT(Item(11).right, back.left() - 84);
  int first = w->FirstShown();
  QTest::mouseClick(w, Qt::LeftButton, {}, on.center());
  EXPECT_EQ(w->FirstShown(), first);
  tab->SetCurSel(0);
  EXPECT_EQ(w->FirstShown(), 0);
  tab->SetCurSel(11);
  tab->MoveWindow(0, 0, 900, 200);
  EXPECT_FALSE(w->Scrolls());
  EXPECT_EQ(Item(0).left, 2);
  tab->MoveWindow(0, 0, 400, 200);
  tab->ModifyStyle(0, TCS_MULTILINE);
  EXPECT_FALSE(w->Scrolls());
}

TEST_F(TabFixture, MultiLineWrapsStretchesAndKeepsTheSelectedRowAtTheBottom) {
  tab->MoveWindow(0, 0, 400, 200);
  tab->ModifyStyle(0, TCS_MULTILINE);
  int rows = tab->GetRowCount();
  ASSERT_GE(rows, 3);
  int lowest = 0;
  for (int i = 0; i < 12; ++i) lowest = std::max<int>(lowest, Item(i).bottom);
  EXPECT_EQ(lowest, 2 + rows * 18);
  EXPECT_EQ(Item(0).bottom, lowest);  // tab 0 selected: its row next to the page
  // Every full row reaches the right edge (400 - 2).
  for (int i = 0; i < 12; ++i) {
    bool lastOfRow = i == 11 || Item(i + 1).top != Item(i).top;
    if (lastOfRow) {
      EXPECT_EQ(Item(i).right, 398) << i;
    }
  }
  // Selecting a tab of the top row rotates the rows: that row comes next to
  // the page and the others keep their cyclic order above it.
  int topItem = 11;
  for (int i = 0; i < 12; ++i)
    if (Item(i).top == 2) topItem = i;
  tab->SetCurSel(topItem);
  EXPECT_EQ(Item(topItem).bottom, lowest);
  EXPECT_EQ(Item(0).bottom, lowest - 18);
  // Back to one line: one row again, pages start under it.
  tab->ModifyStyle(TCS_MULTILINE, 0);
  EXPECT_EQ(tab->GetRowCount(), 1);
}

TEST_F(TabFixture, ItemsAreEditedAndRemoved) {
  TCITEM it{};
  it.mask = TCIF_TEXT;
  it.pszText = const_cast<char*>("花粉");
  EXPECT_TRUE(tab->SetItem(10, &it));
  char buf[32];
  TCITEM out{};
  out.mask = TCIF_TEXT;
  out.pszText = buf;
  out.cchTextMax = sizeof buf;
  EXPECT_TRUE(tab->GetItem(10, &out));
  EXPECT_STREQ(buf, "花粉");
  EXPECT_EQ(tab->SetCurSel(12), -1);  // out of range: no change
  EXPECT_EQ(tab->GetCurSel(), 0);
  EXPECT_EQ(tab->SetCurSel(3), 0);
  EXPECT_TRUE(tab->DeleteItem(0));
  EXPECT_EQ(tab->GetCurSel(), 2);
  EXPECT_FALSE(tab->GetItemRect(11, nullptr));
  EXPECT_TRUE(tab->DeleteAllItems());
  EXPECT_EQ(tab->GetItemCount(), 0);
  EXPECT_EQ(tab->GetCurSel(), -1);
}

class CMenuDlg : public CDialog {
 public:
  CMenuDlg() : CDialog(502) {}
  std::vector<UINT> commands;

 protected:
  void OnCommandRange(UINT id) { commands.push_back(id); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuDlg, CDialog)
  ON_COMMAND_RANGE(40001, 40003, &CMenuDlg::OnCommandRange)
END_MESSAGE_MAP()

TEST(Menu, BuiltFromTheResourceWithIdsTextsAndStates) {
  CMenu m;
  ASSERT_TRUE(m.LoadMenu(600));
  ASSERT_EQ(m.GetMenuItemCount(), 3);
  ASSERT_NE(m.GetSubMenu(0), nullptr);
  EXPECT_EQ(m.GetSubMenu(0)->GetMenuItemCount(), 3);
  EXPECT_EQ(m.GetSubMenu(0)->GetMenuItemID(1), 0u);  // separator
  EXPECT_EQ(m.GetSubMenu(0)->GetMenuItemID(2), (UINT)IDOK);
  CString text;
  m.GetMenuString(40001, text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "開く(&O)\tCtrl+O");
  EXPECT_TRUE(m.GetMenuState(40002, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(m.GetMenuState(40003, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_EQ(m.CheckMenuItem(40002, MF_BYCOMMAND | MF_UNCHECKED), (UINT)MF_CHECKED);
  EXPECT_EQ(m.CheckMenuItem(40002, MF_BYCOMMAND | MF_CHECKED), (UINT)MF_UNCHECKED);
  EXPECT_EQ(m.CheckMenuItem(49999, MF_BYCOMMAND), (UINT)-1);
  EXPECT_TRUE(m.ModifyMenu(40002, MF_BYCOMMAND | MF_STRING, 40002, "Proxy OFF"));
  m.GetMenuString(40002, text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Proxy OFF");
  EXPECT_FALSE(m.LoadMenu(601));
}

TEST(Menu, ChoosingAnItemSendsItsCommandAfterTheMenuClosed) {
  CMenuDlg dlg;
  ASSERT_TRUE(dlg.Create(502));
  CMenu* menu = dlg.GetMenu();
  ASSERT_NE(menu, nullptr);
  QAction* open = menu->FindAction(40001);
  QAction* toggle = menu->FindAction(40002);
  ASSERT_NE(open, nullptr);
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(open->text().toStdString(), u8"開く(&O)\tCtrl+O");
  EXPECT_TRUE(open->shortcut().isEmpty());  // the key names are text only
  toggle->trigger();
  EXPECT_TRUE(dlg.commands.empty());  // not yet: the menu loop first ends
  QCoreApplication::processEvents();
  EXPECT_EQ(dlg.commands, (std::vector<UINT>{40002}));
  EXPECT_TRUE(toggle->isChecked());  // Qt's own toggling is undone: the handler decides
  EXPECT_FALSE(menu->FindAction(40003)->isEnabled());
  // Check-mark pictures replace the check mark.
  CBitmap off;
  ASSERT_TRUE(off.LoadBitmap(281));
  BITMAP bm;
  off.GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 12);
  EXPECT_TRUE(menu->SetMenuItemBitmaps(40002, MF_BYCOMMAND, &off, nullptr));
  menu->CheckMenuItem(40002, MF_UNCHECKED);
  EXPECT_FALSE(toggle->icon().isNull());
  EXPECT_FALSE(toggle->isCheckable());
  dlg.DestroyWindow();
}

}  // namespace
