// The widget of the tab control: a row of tabs above a framed page area, or,
// in multi-line mode, as many rows as the tabs need. Item sizes follow the
// base-unit grid (6 px per CP932 byte of the title plus 6 px each side, rows
// of 18 px), so layouts and tests do not depend on the installed font.
//
// Multi-line mode (TCS_MULTILINE) wraps the tabs into rows that are then
// stretched to the full width (unless TCS_RAGGEDRIGHT); the row holding the
// selected tab moves next to the page area, the others keep their cyclic
// order above it. A single line that is too wide gets two scroll arrows at
// its right end, as the platform's tab control has: each click moves the row
// by one item, and a selected item is always scrolled into view.
//
// A click on a tab (or Left/Right while the control has the focus) asks the owner first (TCN_SELCHANGING; a nonzero answer
// keeps the selection), then selects it and reports TCN_SELCHANGE. Changes
// made by the program notify nobody.
#pragma once
#include <QRect>
#include <functional>
#include <QString>
#include <QWidget>
#include <vector>

#include "AfxMsg.h"
#include "CString.h"

class CTabCtrlWidget : public QWidget {
 public:
  static constexpr int kRowHeight = 18;
  static constexpr int kPadding = 6;
  static constexpr int kMinItemWidth = 42;
  static constexpr int kTop = 2;
  static constexpr int kArrowWidth = 16;

  explicit CTabCtrlWidget(QWidget* parent);

  struct Item {
    CString text;  // CP932
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
  };

  int Insert(int index, const Item& item);
  bool Erase(int index);
  void Clear();
  int Count() const { return (int)m_items.size(); }
  Item* At(int index);
  void SetText(int index, const CString& text);
  int CurSel() const { return m_cur; }
  // Returns the previous selection; -1 or an index past the end clears it.
  int SetCurSel(int index);
  void SetMultiLine(bool on);
  void SetRaggedRight(bool on);
  bool MultiLine() const { return m_multiLine; }
  int RowCount() const;
  // The item's rectangle (the selected item drawn larger does not count).
  QRect ItemRect(int index) const;
  int HitTest(const QPoint& p) const;
  // Bottom edge of the lowest row: the page area starts there.
  int TabsBottom() const;
  // Scroll arrows of a single line too wide for the control: whether they
  // show, their rectangles (left, right) and the first item shown.
  bool Scrolls() const {
    Fresh();
    return m_scrolls;
  }
  QRect ArrowRect(int direction) const;
  int FirstShown() const {
    Fresh();
    return m_first;
  }
  // Moves the row by one item (-1 back, +1 on) as a click on an arrow does.
  void ScrollBy(int direction);
  // Item that the user chose with the mouse (for the owner's notifications).
  void SetChooser(std::function<bool(int)> changing, std::function<void()> changed) {
    m_changing = std::move(changing);
    m_changed = std::move(changed);
  }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Layout();
  // Lays the items out again when the width changed since (a hidden
  // widget learns of its resize only when it is shown).
  void Fresh() const;
  // Right edge of the items' room (left of the arrows when they show).
  int ItemsRight() const;
  bool CanScroll(int direction) const;
  void EnsureVisible(int index);
  // The user's choice of item i: asks the owner, selects, reports.
  void Choose(int i);
  std::vector<Item> m_items;
  std::vector<QRect> m_rects;
  int m_rows = 1;
  int m_cur = -1;
  int m_hot = -1;
  bool m_scrolls = false;
  int m_laidOutWidth = -1;
  int m_first = 0;
  bool m_multiLine = false;
  bool m_ragged = false;
  std::function<bool(int)> m_changing;
  std::function<void()> m_changed;
};
