// The widget of a report-style list view: rows of cells under a header of
// columns, the first cell of a row with its small image.
//
// It speaks the list view's protocols to the owner of the control:
//  - custom drawing: every paint asks the parent (NM_CUSTOMDRAW) at the
//    pre-paint stage, then, as the answers request, per row and per cell,
//    and paints each cell in the colours the parent put into the record;
//    a cell's record starts with the colours the previous cell ended with,
//    as the list view's does;
//  - the header: the end of a drag of a column divider (HDN_ENDTRACKA) and a
//    double click on a divider (HDN_DIVIDERDBLCLICKA, after the column has
//    been fitted to its contents) reach the parent with the column's new
//    width already in place.
// Cell texts are kept as their CP932 bytes. Row height, header height and
// paddings are fixed pixel values, so layouts and tests do not follow the
// installed font: a row is as high as a small image (16 px) and the header
// holds one line of the dialog font, so a list sized for seven rows of the
// platform's list view shows seven whole rows. A cell's text keeps
// kCellPadding to the grid on either side; a text that is wider uses the
// cell to within kCellMinPadding before it is cut.
#pragma once
#include <QTreeWidget>
#include <functional>
#include <vector>

#include "AfxCommCtrl.h"
#include "CString.h"

class CImageList;
class CListCtrl;

class CListCtrlWidget : public QTreeWidget {
 public:
  static constexpr int kRowHeight = 16;
  static constexpr int kHeaderHeight = 15;
  static constexpr int kCellPadding = 6;
  static constexpr int kCellMinPadding = 1;
  static constexpr int kIconMargin = 2;

  CListCtrlWidget(QWidget* parent, DWORD style);

  void SetExtendedStyle(DWORD exStyle);
  DWORD ExtendedStyle() const { return m_exStyle; }
  void SetStyle(DWORD style);
  void SetSmallImages(CImageList* images);
  CImageList* SmallImages() const { return m_images; }

  // Columns.
  int ColumnCount() const { return columnCount(); }
  int InsertColumn(int index, const CString& heading, int fmt, int width);
  bool DeleteColumn(int index);
  int ColumnFormat(int index) const;
  CString ColumnHeading(int index) const;
  void SetColumnHeading(int index, const CString& heading);

  // Rows.
  int RowCount() const { return topLevelItemCount(); }
  // Inserts at `index`, or at the sorted place when the list sorts.
  int InsertRow(int index, const CString& text, int image, LPARAM param);
  bool SetCell(int row, int column, const CString& text);
  CString Cell(int row, int column) const;
  bool SetImage(int row, int image);
  int Image(int row) const;
  bool SetParam(int row, LPARAM param);
  LPARAM Param(int row) const;
  bool DeleteRow(int row);
  void DeleteAllRows();
  // Reorders the rows by a comparison of two rows (stable).
  void SortRows(const std::function<bool(int, int)>& less);
  // The row at a point of the widget's coordinates, or -1.
  int RowAt(const QPoint& point) const;

  // A cell's rectangle in the widget's coordinates (column -1: the row).
  QRect CellRect(int row, int column) const;
  // Pixels a cell's text of `column` has before it is cut (the column's
  // width without the least paddings, and without the image in column 0).
  int CellTextRoom(int column) const;
  // Pixels the heading of `column` has before it is cut.
  int HeaderTextRoom(int column) const;

  // Used by the item delegate while a row is painted.
  struct CellLook {
    bool skip = false;
    COLORREF text = 0;
    COLORREF back = 0;
  };
  CellLook LookOfCell(int row, int column, const QRect& rect, bool selected);
  void PaintCell(QPainter* painter, const QRect& rect, int row, int column, bool selected);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  LRESULT SendCustomDraw(DWORD stage, int row, int column, const QRect& rect, bool selected, COLORREF* text,
                         COLORREF* back);
  void NotifyHeader(UINT code, int section);
  void NotifyClick(UINT code, const QPoint& widgetPos);
  bool Sorted() const;
  // Where a cell's text goes within the cell's rectangle: the cell without
  // its image and `padding` on either side.
  QRect TextArea(const QRect& cell, int column, int padding) const;
  int SortedPosition(const CString& text) const;

  DWORD m_style;
  DWORD m_exStyle = 0;
  CImageList* m_images = nullptr;
  std::vector<int> m_formats;
  // State of the paint under way.
  LRESULT m_paintAnswer = CDRF_DODEFAULT;
  int m_row = -1;
  LRESULT m_rowAnswer = CDRF_DODEFAULT;
  COLORREF m_rowText = 0;
  COLORREF m_rowBack = 0;
  // State of a divider drag on the header.
  bool m_pressed = false;
  std::vector<int> m_widthsAtPress;
};
