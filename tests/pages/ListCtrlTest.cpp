// The list view, image list and file dialog of the dialog layer, as pages
// use them: sorted rows, the custom-draw protocol and its colours on screen,
// the header's width notifications after real mouse drags, masked images,
// and the file dialog answered through the modal gate.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>

#include "CBitmap.h"
#include "CFileDialog.h"
#include "CHeaderCtrl.h"
#include "CImageList.h"
#include "CListCtrl.h"
#include "CListCtrlWidget.h"
#include "PagesTestUtil.h"

namespace {

using pagestest::Host;
using pagestest::PixelOf;
using pagestest::Shot;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 160, 0);

// A child dialog with one report list (id 1001) that records what the list
// tells it and answers the custom-draw stages as told.
class CListHostDlg : public CDialog {
 public:
  enum { IDD = 961 };
  CListHostDlg() : CDialog(IDD) {}
  CListCtrl m_List;

  struct Draw {
    DWORD stage;
    int item;
    int sub;
  };
  std::vector<Draw> draws;
  std::vector<NMHEADER> headers;
  std::vector<int> widthsSeen;  // GetColumnWidth of the notified column at the time
  LRESULT prepaintAnswer = CDRF_NOTIFYITEMDRAW;
  LRESULT itemAnswer = CDRF_NOTIFYSUBITEMDRAW;
  // Cell (item, sub) painted red on green; every other cell left as the
  // record came.
  int redItem = 0, redSub = 1;

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 1001, m_List); }
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->code == HDN_ENDTRACKA || hdr->code == HDN_DIVIDERDBLCLICKA) {
      auto* nm = reinterpret_cast<NMHEADER*>(lParam);
      headers.push_back(*nm);
      widthsSeen.push_back(m_List.GetColumnWidth(nm->iItem));
      EXPECT_EQ(hdr->idFrom, 0u);
      EXPECT_EQ(hdr->hwndFrom, m_List.GetHeaderCtrl()->m_hWnd);
      EXPECT_EQ(nm->pitem->cxy, m_List.GetColumnWidth(nm->iItem));
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
  }
  void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    DWORD stage = cd->nmcd.dwDrawStage;
    draws.push_back({stage, stage == CDDS_PREPAINT ? -1 : (int)cd->nmcd.dwItemSpec,
                     stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) ? cd->iSubItem : -1});
    if (stage == CDDS_PREPAINT) {
      *pResult = prepaintAnswer;
    } else if (stage == CDDS_ITEMPREPAINT) {
      *pResult = itemAnswer;
    } else {
      if ((int)cd->nmcd.dwItemSpec == redItem && cd->iSubItem == redSub) {
        cd->clrTextBk = kRed;
        cd->clrText = kGreen;
      }
      *pResult = CDRF_DODEFAULT;
    }
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CListHostDlg, CDialog)
  ON_NOTIFY(NM_CUSTOMDRAW, 1001, &CListHostDlg::OnCustomDraw)
END_MESSAGE_MAP()

struct ListCtrlTest : ::testing::Test {
  Host host;
  CListHostDlg dlg;
  void SetUp() override {
    ASSERT_TRUE(dlg.Create(CListHostDlg::IDD, &host.Dialog()));
    dlg.ShowWindow(SW_SHOW);
    dlg.m_List.InsertColumn(0, "", LVCFMT_CENTER, 20);
    dlg.m_List.InsertColumn(1, "名前", LVCFMT_LEFT, 100);
    dlg.m_List.InsertColumn(2, "値", LVCFMT_CENTER, 80);
  }
  QWidget* Header() { return dlg.m_List.Widget()->header()->viewport(); }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QPointF global = Header()->mapToGlobal(QPointF(at));
    QMouseEvent ev(type, QPointF(at), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(Header(), &ev);
  }
  // Drags the right edge of column `col` by `dx` pixels, as the user would.
  void DragDivider(int col, int dx) {
    int edge = dlg.m_List.Widget()->header()->sectionViewportPosition(col) + dlg.m_List.GetColumnWidth(col) - 1;
    QPoint at(edge, Header()->height() / 2);
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step) Mouse(QEvent::MouseMove, at + QPoint(dx * step / 4, 0), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at + QPoint(dx, 0), Qt::NoButton);
  }
};

TEST_F(ListCtrlTest, SortedListKeepsRowsInTextOrderAndTextsAsBytes) {
  CListCtrl& list = dlg.m_List;
  // "ソ" ends in 0x5C; the cell gives back the very bytes.
  const char* texts[] = {"02", "00", "01", "01"};
  for (int i = 0; i < 4; ++i) {
    int row = list.InsertItem(i, texts[i]);
    list.SetItemText(row, 1, i == 3 ? "ソフト二" : "ソフト");
  }
  ASSERT_EQ(list.GetItemCount(), 4);
  EXPECT_EQ(list.GetItemText(0, 0), CString("00"));
  EXPECT_EQ(list.GetItemText(1, 0), CString("01"));
  EXPECT_EQ(list.GetItemText(2, 0), CString("01"));
  EXPECT_EQ(list.GetItemText(2, 1), CString("ソフト二"));  // equal texts keep their order
  EXPECT_EQ(list.GetItemText(3, 0), CString("02"));
  EXPECT_EQ(list.GetItemText(0, 1), CString("ソフト"));
  EXPECT_EQ(list.GetItemText(0, 7), CString(""));
  EXPECT_FALSE(list.SetItemText(0, 3, "x"));  // no such column
  EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 3);
  list.DeleteAllItems();
  EXPECT_EQ(list.GetItemCount(), 0);
}

// A single-selection list (the batch dialog's) moves its one selected row
// along as the program selects the next row.
TEST_F(ListCtrlTest, SingleSelectionMovesTheSelectedRow) {
  CListCtrl& list = dlg.m_List;
  for (int i = 0; i < 3; ++i) list.InsertItem(i, FormatString("%02d", i + 1));
  list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED), 0u);
  EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), (UINT)LVIS_SELECTED);
  EXPECT_EQ(list.GetSelectedCount(), 1);
  list.SetItemState(1, 0, LVIS_SELECTED);
  EXPECT_EQ(list.GetSelectedCount(), 0);
}

// The stages come in the order the answers ask for, and each cell is painted
// in the colours its record was given.
TEST_F(ListCtrlTest, CustomDrawStagesAndColours) {
  CListCtrl& list = dlg.m_List;
  for (int i = 0; i < 2; ++i) {
    CString n;
    n.Format("%02d", i);
    int row = list.InsertItem(i, n);
    list.SetItemText(row, 1, "");
  }
  dlg.draws.clear();
  QImage shot = Shot(list.GetWidget());
  ASSERT_FALSE(dlg.draws.empty());
  EXPECT_EQ(dlg.draws[0].stage, (DWORD)CDDS_PREPAINT);
  // Row 0: the item stage, then its three cells in column order.
  std::vector<std::tuple<DWORD, int, int>> first;
  for (size_t i = 1; i < dlg.draws.size() && i < 5; ++i) first.emplace_back(dlg.draws[i].stage, dlg.draws[i].item, dlg.draws[i].sub);
  std::vector<std::tuple<DWORD, int, int>> want = {{CDDS_ITEMPREPAINT, 0, -1},
                                                   {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0, 0},
                                                   {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0, 1},
                                                   {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0, 2}};
  EXPECT_EQ(first, want);

  RECT red, plain;
  ASSERT_TRUE(list.GetSubItemRect(0, 1, LVIR_BOUNDS, red));
  ASSERT_TRUE(list.GetSubItemRect(1, 1, LVIR_BOUNDS, plain));
  EXPECT_EQ(PixelOf(shot, red.right - 4, red.top + 3), kRed);
  // The record of the next cell starts with what the previous one was given,
  // as on Windows: the cell right of the red one is red as well.
  RECT after;
  ASSERT_TRUE(list.GetSubItemRect(0, 2, LVIR_BOUNDS, after));
  EXPECT_EQ(PixelOf(shot, after.right - 4, after.top + 3), kRed);
  EXPECT_EQ(PixelOf(shot, plain.right - 4, plain.top + 3), GetSysColor(COLOR_WINDOW));

  // A parent that answers the pre-paint stage with CDRF_DODEFAULT hears of
  // no row, and the list paints in its own colours.
  dlg.prepaintAnswer = CDRF_DODEFAULT;
  dlg.draws.clear();
  shot = Shot(list.GetWidget());
  for (const auto& d : dlg.draws) EXPECT_EQ(d.stage, (DWORD)CDDS_PREPAINT);
  EXPECT_EQ(PixelOf(shot, red.right - 4, red.top + 3), GetSysColor(COLOR_WINDOW));
}

// The parent hears of a width change once the drag ends, with the new width
// in place; a double click on a divider fits the column and says so.
TEST_F(ListCtrlTest, HeaderDragAndDoubleClickReachTheParent) {
  CListCtrl& list = dlg.m_List;
  int row = list.InsertItem(0, "00");
  list.SetItemText(row, 1, "とても長い名前のある行です");
  DragDivider(0, 20);
  ASSERT_EQ(dlg.headers.size(), 1u);
  EXPECT_EQ(dlg.headers[0].hdr.code, (UINT)HDN_ENDTRACKA);
  EXPECT_EQ(dlg.headers[0].iItem, 0);
  EXPECT_EQ(list.GetColumnWidth(0), 40);
  EXPECT_EQ(dlg.widthsSeen[0], 40);

  // A press and release without a move is no drag.
  QPoint at(list.Widget()->header()->sectionViewportPosition(1) + 30, Header()->height() / 2);
  Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
  EXPECT_EQ(dlg.headers.size(), 1u);

  int edge = list.Widget()->header()->sectionViewportPosition(1) + list.GetColumnWidth(1) - 1;
  QTest::mouseDClick(Header(), Qt::LeftButton, Qt::NoModifier, QPoint(edge, Header()->height() / 2));
  ASSERT_FALSE(dlg.headers.empty());
  EXPECT_EQ(dlg.headers.back().hdr.code, (UINT)HDN_DIVIDERDBLCLICKA);
  EXPECT_EQ(dlg.headers.back().iItem, 1);
  EXPECT_GT(list.GetColumnWidth(1), 100);  // fitted to the long name
}

TEST(ImageList, BlackIsTransparentAndAWideBitmapIsAStrip) {
  QImage strip(32, 16, QImage::Format_RGB32);
  strip.fill(QColor(0, 0, 0));
  strip.setPixel(3, 4, qRgb(255, 170, 20));
  strip.setPixel(16 + 5, 6, qRgb(40, 110, 230));
  CBitmap bmp;
  bmp.SetPixmap(QPixmap::fromImage(strip));
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 1));
  EXPECT_EQ(images.Add(&bmp, RGB(0, 0, 0)), 0);
  EXPECT_EQ(images.GetImageCount(), 2);
  QImage first = images.GetPixmap(0).toImage(), second = images.GetPixmap(1).toImage();
  EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0);
  EXPECT_EQ(first.pixel(3, 4), qRgb(255, 170, 20));
  EXPECT_EQ(second.pixel(5, 6), qRgb(40, 110, 230));
  EXPECT_EQ(qAlpha(second.pixel(3, 4)), 0);
  EXPECT_TRUE(images.GetPixmap(2).isNull());
}

// The weather icons of the resources are 16 x 16 with a black background
// that the mask removes; the blank one is nothing at all.
TEST(ImageList, WeatherIconsAreMaskedPictures) {
  for (UINT id : {212u, 213u, 216u, 219u, 220u}) {
    SCOPED_TRACE(id);
    CBitmap bmp;
    ASSERT_TRUE(bmp.LoadBitmap(id));
    BITMAP info;
    bmp.GetBitmap(&info);
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 16);
    CImageList images;
    images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
    images.Add(&bmp, RGB(0, 0, 0));
    QImage img = images.GetPixmap(0).toImage();
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) opaque += qAlpha(img.pixel(x, y)) != 0;
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    if (id == 220)
      EXPECT_EQ(opaque, 0);
    else
      EXPECT_GT(opaque, 30);
  }
}

TEST(FileDialog, TheGateAnswersForTheUser) {
  CFileDialog dlg(TRUE, "csv", "/data/out/Kumovar1.csv", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR,
                  "CSV File (*.csv)|*.csv|All Files (*.*)|*.*||");
  std::vector<std::pair<CString, CString>> filters = {{"CSV File (*.csv)", "*.csv"}, {"All Files (*.*)", "*.*"}};
  EXPECT_EQ(dlg.GetFilterPairs(), filters);
  struct Case {
    const char* typed;
    INT_PTR answer;
    const char* path;
  } cases[] = {
      {"/tmp/a.csv", IDOK, "/tmp/a.csv"},
      {"b", IDOK, "/data/out/b.csv"},          // the shown folder, the default extension
      {"c.txt", IDOK, "/data/out/c.txt"},      // an extension of its own stays
      {"/tmp/d.csv", IDCANCEL, ""},            // cancelled: no choice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
      ASSERT_EQ(r.kind, kv::afx::ModalKind::FileDialog);
      auto* fd = static_cast<CFileDialog*>(r.detail);
      EXPECT_EQ(fd->GetInitialFileName(), CString("/data/out/Kumovar1.csv"));
      EXPECT_TRUE(fd->IsOpenDialog());
      fd->SetChosenName(c.typed);
      r.result = c.answer;
    });
    EXPECT_EQ(dlg.DoModal(), c.answer);
    EXPECT_EQ(dlg.GetPathName(), CString(c.path));
  }
}

}  // namespace
