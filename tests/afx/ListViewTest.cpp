// The report list's metrics: rows as high as a small image and a header of
// one text line, so a list the templates size for seven rows shows seven
// whole rows; cell texts keep their padding to the grid, and a text that is
// wider uses the cell before it is cut.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include "CBitmap.h"
#include "CDialog.h"
#include "CImageList.h"
#include "CListCtrl.h"
#include "CListCtrlWidget.h"

namespace {

struct ListViewTest : ::testing::Test {
  CDialog dlg{503};
  CListCtrl* list = nullptr;
  CImageList images;
  void SetUp() override {
    ASSERT_TRUE(dlg.Create(503));
    dlg.ShowWindow(SW_SHOW);
    list = static_cast<CListCtrl*>(dlg.GetDlgItem(1001));
    QPixmap pm(16, 16);
    pm.fill(Qt::blue);
    CBitmap bm;
    bm.SetPixmap(pm);
    images.Create(16, 16, ILC_COLOR24, 1, 1);
    images.Add(&bm, RGB(0, 0, 0));
    list->SetImageList(&images, LVSIL_SMALL);
    list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  }
  void TearDown() override { dlg.DestroyWindow(); }
  CListCtrlWidget* W() { return list->Widget(); }
  // Columns of the image that hold dark text pixels within a cell.
  std::pair<int, int> InkSpan(int row, int column) {
    QImage shot = W()->grab().toImage();
    RECT r;
    list->GetSubItemRect(row, column, LVIR_BOUNDS, r);
    int first = -1, last = -1;
    for (int x = r.left + 1; x < r.right - 1; ++x)
      for (int y = r.top + 1; y < r.bottom - 1; ++y)
        if (qGray(shot.pixel(x, y)) < 128) {
          if (first < 0) first = x;
          last = x;
        }
    return {first - r.left, last - r.left};
  }
};

TEST_F(ListViewTest, AListSizedForSevenRowsShowsSevenWholeRows) {
  // The weekly page's lower list: 129 px high, seven days.
  list->MoveWindow(6, 6, 490, 129);
  EXPECT_EQ(W()->header()->height(), CListCtrlWidget::kHeaderHeight);
  list->InsertColumn(0, "", LVCFMT_CENTER, 20);
  list->InsertColumn(1, "日付", LVCFMT_CENTER, 60);
  for (int i = 0; i < 7; ++i) list->InsertItem(i, "00", 0);
  W()->grab();  // lays the view out as a paint does
  RECT row;
  ASSERT_TRUE(list->GetItemRect(6, &row, LVIR_BOUNDS));
  EXPECT_EQ(row.bottom - row.top, 16);
  EXPECT_LE(row.bottom, W()->viewport()->geometry().bottom() + 1);
  EXPECT_EQ(W()->verticalScrollBar()->maximum(), 0);  // nothing to scroll to
  list->InsertItem(7, "07", 0);
  W()->grab();
  EXPECT_GT(W()->verticalScrollBar()->maximum(), 0);  // the eighth row is not whole
}

TEST_F(ListViewTest, CellTextsKeepThePaddingAndUseTheCellBeforeTheyAreCut) {
  list->InsertColumn(0, "", LVCFMT_LEFT, 20);
  list->InsertColumn(1, "時刻（潮高）", LVCFMT_CENTER, 80);
  list->InsertColumn(2, "予報", LVCFMT_LEFT, 120);
  list->InsertItem(0, "00", 0);
  list->SetItemText(0, 1, "09:01（-103）");  // 78 px in an 80 px column
  list->SetItemText(0, 2, "晴れ");
  // Room: the column within one pixel of the grid, beside the image in column 0.
  EXPECT_EQ(W()->CellTextRoom(0), 0);  // a 20 px icon column has room for its image only
  EXPECT_EQ(W()->CellTextRoom(1), 78);
  EXPECT_EQ(W()->CellTextRoom(2), 118);
  // The tide time is drawn as whole at 80 px as in a column of 200 px (an
  // elided one would be shorter); the short text keeps its padding of 6 px
  // from the cell's left edge.
  auto [from, to] = InkSpan(0, 1);
  list->SetColumnWidth(1, 200);
  auto [wideFrom, wideTo] = InkSpan(0, 1);
  EXPECT_EQ(to - from, wideTo - wideFrom);
  EXPECT_GE(from, 1);
  list->SetColumnWidth(1, 70);  // now too narrow: cut
  auto [narrowFrom, narrowTo] = InkSpan(0, 1);
  EXPECT_LT(narrowTo - narrowFrom, wideTo - wideFrom);
  auto left = InkSpan(0, 2).first;
  EXPECT_GE(left, CListCtrlWidget::kCellPadding);
  EXPECT_LE(left, CListCtrlWidget::kCellPadding + 2);
}

}  // namespace
