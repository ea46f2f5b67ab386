#include "CTabCtrlWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "AfxDialogUnits.h"
#include "CWnd.h"

CTabCtrlWidget::CTabCtrlWidget(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::TabFocus);
}

int CTabCtrlWidget::Insert(int index, const Item& item) {
  if (index < 0) return -1;
  if (index > Count()) index = Count();
  m_items.insert(m_items.begin() + index, item);
  if (m_cur >= index) ++m_cur;
  if (m_cur < 0) m_cur = 0;  // the first tab of a control is selected
  Layout();
  update();
  return index;
}

bool CTabCtrlWidget::Erase(int index) {
  if (index < 0 || index >= Count()) return false;
  m_items.erase(m_items.begin() + index);
  if (m_cur == index)
    m_cur = -1;
  else if (m_cur > index)
    --m_cur;
  m_hot = -1;
  Layout();
  update();
  return true;
}

void CTabCtrlWidget::Clear() {
  m_items.clear();
  m_cur = -1;
  m_hot = -1;
  Layout();
  update();
}

CTabCtrlWidget::Item* CTabCtrlWidget::At(int index) {
  return index >= 0 && index < Count() ? &m_items[(size_t)index] : nullptr;
}

void CTabCtrlWidget::SetText(int index, const CString& text) {
  if (Item* it = At(index)) {
    it->text = text;
    Layout();
    update();
  }
}

int CTabCtrlWidget::SetCurSel(int index) {
  int previous = m_cur;
  m_cur = index >= 0 && index < Count() ? index : -1;
  Layout();
  EnsureVisible(m_cur);
  update();
  return previous;
}

void CTabCtrlWidget::SetMultiLine(bool on) {
  m_multiLine = on;
  Layout();
  update();
}

void CTabCtrlWidget::SetRaggedRight(bool on) {
  m_ragged = on;
  Layout();
  update();
}

int CTabCtrlWidget::RowCount() const {
  Fresh();
  return m_rows;
}

QRect CTabCtrlWidget::ItemRect(int index) const {
  Fresh();
  return index >= 0 && index < (int)m_rects.size() ? m_rects[(size_t)index] : QRect();
}

int CTabCtrlWidget::HitTest(const QPoint& p) const {
  Fresh();
  if (p.x() >= ItemsRight()) return -1;  // the arrows, or the part of an item under them
  for (int i = 0; i < (int)m_rects.size(); ++i)
    if (m_rects[(size_t)i].contains(p)) return i;
  return -1;
}

int CTabCtrlWidget::ItemsRight() const { return m_scrolls ? width() - 2 - 2 * kArrowWidth : width(); }

QRect CTabCtrlWidget::ArrowRect(int direction) const {
  Fresh();
  if (!m_scrolls) return QRect();
  int x = width() - 2 - 2 * kArrowWidth + (direction > 0 ? kArrowWidth : 0);
  return QRect(x, kTop, kArrowWidth, kRowHeight - 2);
}

bool CTabCtrlWidget::CanScroll(int direction) const {
  if (!m_scrolls || Count() == 0) return false;
  if (direction < 0) return m_first > 0;
  return m_rects.back().right() >= ItemsRight();  // the last item is not whole yet
}

void CTabCtrlWidget::ScrollBy(int direction) {
  if (!CanScroll(direction)) return;
  m_first += direction < 0 ? -1 : 1;
  Layout();
  update();
}

void CTabCtrlWidget::EnsureVisible(int index) {
  if (!m_scrolls || index < 0 || index >= Count()) return;
  if (index < m_first) {
    m_first = index;
    Layout();
  }
  while (m_first < index && m_rects[(size_t)index].right() >= ItemsRight()) {
    ++m_first;
    Layout();
  }
}

int CTabCtrlWidget::TabsBottom() const {
  Fresh();
  return kTop + m_rows * kRowHeight;
}

void CTabCtrlWidget::Fresh() const {
  if (width() != m_laidOutWidth) const_cast<CTabCtrlWidget*>(this)->Layout();
}

void CTabCtrlWidget::Layout() {
  m_laidOutWidth = width();
  int n = Count();
  m_rects.assign((size_t)n, QRect());
  std::vector<int> widths((size_t)n);
  for (int i = 0; i < n; ++i)
    widths[(size_t)i] = std::max(kMinItemWidth, AfxGridTextWidth(m_items[(size_t)i].text) + 2 * kPadding);
  const int left = 2, avail = std::max(1, width() - 4);
  // Rows of item indices, first items first.
  std::vector<std::vector<int>> rows(1);
  int x = 0;
  for (int i = 0; i < n; ++i) {
    int w = widths[(size_t)i];
    if (m_multiLine && !rows.back().empty() && x + w > avail) {
      rows.emplace_back();
      x = 0;
    }
    rows.back().push_back(i);
    x += w;
  }
  m_rows = (int)rows.size();
  // One line wider than the control scrolls: the items start with the
  // first one shown, the arrows take the right end.
  int total = 0;
  for (int w : widths) total += w;
  m_scrolls = !m_multiLine && n > 0 && total > avail;
  if (!m_scrolls) m_first = 0;
  m_first = std::clamp(m_first, 0, std::max(0, n - 1));
  int shift = 0;
  for (int i = 0; i < m_first; ++i) shift += widths[(size_t)i];
  int selRow = 0;
  for (int r = 0; r < m_rows; ++r)
    if (std::find(rows[(size_t)r].begin(), rows[(size_t)r].end(), m_cur) != rows[(size_t)r].end()) selRow = r;
  for (int r = 0; r < m_rows; ++r) {
    const std::vector<int>& row = rows[(size_t)r];
    int sum = 0;
    for (int i : row) sum += widths[(size_t)i];
    // Wrapped rows fill the width; the extra pixels go to the items in turn.
    int extra = (m_multiLine && m_rows > 1 && !m_ragged) ? std::max(0, avail - sum) : 0;
    int fromBottom = (r - selRow + m_rows) % m_rows;
    int top = kTop + (m_rows - 1 - fromBottom) * kRowHeight;
    int cx = left - shift;
    for (size_t k = 0; k < row.size(); ++k) {
      int add = row.empty() ? 0 : extra / (int)row.size() + ((int)k < extra % (int)row.size() ? 1 : 0);
      int w = widths[(size_t)row[k]] + add;
      m_rects[(size_t)row[k]] = QRect(cx, top, w, kRowHeight);
      cx += w;
    }
  }
}

void CTabCtrlWidget::resizeEvent(QResizeEvent*) { Layout(); }

void CTabCtrlWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  QColor light = pal.color(QPalette::Light), dark = pal.color(QPalette::Dark), shadow = pal.color(QPalette::Shadow);
  int top = TabsBottom();
  QRect frame(0, top, width(), height() - top);
  p.fillRect(frame, pal.color(QPalette::Window));
  p.setPen(light);
  p.drawLine(frame.left(), frame.top(), frame.right(), frame.top());
  p.drawLine(frame.left(), frame.top(), frame.left(), frame.bottom());
  p.setPen(shadow);
  p.drawLine(frame.right(), frame.top(), frame.right(), frame.bottom());
  p.drawLine(frame.left(), frame.bottom(), frame.right(), frame.bottom());
  p.setPen(dark);
  p.drawLine(frame.right() - 1, frame.top() + 1, frame.right() - 1, frame.bottom() - 1);
  p.drawLine(frame.left() + 1, frame.bottom() - 1, frame.right() - 1, frame.bottom() - 1);
  p.setFont(font());
  auto drawItem = [&](int i) {
    QRect r = m_rects[(size_t)i];
    bool sel = i == m_cur;
    if (sel) r.adjust(-2, -2, 2, 1);
    QColor fill = sel ? pal.color(QPalette::Window) : pal.color(QPalette::Button).darker(104);
    p.fillRect(r.adjusted(1, 1, -1, 0), fill);
    p.setPen(light);
    p.drawLine(r.left(), r.bottom(), r.left(), r.top() + 2);
    p.drawLine(r.left() + 2, r.top(), r.right() - 2, r.top());
    p.drawPoint(r.left() + 1, r.top() + 1);
    p.setPen(shadow);
    p.drawLine(r.right(), r.top() + 2, r.right(), r.bottom());
    p.drawPoint(r.right() - 1, r.top() + 1);
    p.setPen(dark);
    p.drawLine(r.right() - 1, r.top() + 2, r.right() - 1, r.bottom());
    p.setPen(i == m_hot && !sel ? pal.color(QPalette::Link) : pal.color(QPalette::WindowText));
    p.drawText(r.adjusted(2, 1, -2, 0), Qt::AlignCenter | Qt::TextSingleLine, AfxToQt(m_items[(size_t)i].text));
  };
  p.save();
  p.setClipRect(QRect(0, 0, ItemsRight(), height()));
  for (int i = 0; i < Count(); ++i)
    if (i != m_cur) drawItem(i);
  if (m_cur >= 0 && m_cur < Count()) drawItem(m_cur);  // on top of its neighbours
  p.restore();
  if (m_scrolls) {
    for (int direction : {-1, 1}) {
      QRect r = ArrowRect(direction);
      p.fillRect(r, pal.color(QPalette::Button));
      p.setPen(light);
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.setPen(shadow);
      p.drawLine(r.topRight(), r.bottomRight());
      p.drawLine(r.bottomLeft(), r.bottomRight());
      // A small triangle pointing the way the row moves, grey when it cannot.
      QColor ink = CanScroll(direction) ? pal.color(QPalette::WindowText) : dark;
      QPoint c = r.center();
      QPolygon arrow;
      if (direction < 0)
        arrow << QPoint(c.x() - 2, c.y()) << QPoint(c.x() + 1, c.y() - 3) << QPoint(c.x() + 1, c.y() + 3);
      else
        arrow << QPoint(c.x() + 2, c.y()) << QPoint(c.x() - 1, c.y() - 3) << QPoint(c.x() - 1, c.y() + 3);
      p.setPen(ink);
      p.setBrush(ink);
      p.drawPolygon(arrow);
      p.setBrush(Qt::NoBrush);
    }
  }
}

void CTabCtrlWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  for (int direction : {-1, 1})
    if (ArrowRect(direction).contains(e->position().toPoint())) {
      ScrollBy(direction);
      return;
    }
  int i = HitTest(e->position().toPoint());
  if (i >= 0) setFocus(Qt::MouseFocusReason);
  Choose(i);
}

void CTabCtrlWidget::keyPressEvent(QKeyEvent* e) {
  int step = e->key() == Qt::Key_Left ? -1 : e->key() == Qt::Key_Right ? 1 : 0;
  if (step == 0 || e->modifiers() != Qt::NoModifier) {
    QWidget::keyPressEvent(e);
    return;
  }
  int i = m_cur + step;
  if (i >= 0 && i < Count()) Choose(i);
}

void CTabCtrlWidget::Choose(int i) {
  if (i < 0 || i >= Count() || i == m_cur) return;
  if (m_changing && m_changing(i)) return;  // the owner keeps the selection
  SetCurSel(i);
  if (m_changed) m_changed();
}

void CTabCtrlWidget::mouseMoveEvent(QMouseEvent* e) {
  int i = HitTest(e->position().toPoint());
  if (i != m_hot) {
    m_hot = i;
    update();
  }
}

void CTabCtrlWidget::leaveEvent(QEvent*) {
  if (m_hot != -1) {
    m_hot = -1;
    update();
  }
}
