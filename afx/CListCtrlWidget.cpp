#include "CListCtrlWidget.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <algorithm>

#include "AfxMessagePos.h"
#include "AfxRes.h"
#include "CHeaderCtrl.h"
#include "CImageList.h"
#include "CListCtrl.h"
#include "CWnd.h"
#include "WinMsg.h"

namespace {

constexpr int kRawRole = Qt::UserRole + 1;    // the cell's CP932 text
constexpr int kImageRole = Qt::UserRole + 2;  // image index of the row (column 0)
constexpr int kParamRole = Qt::UserRole + 3;  // the row's item data (column 0)

QColor ToQt(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

Qt::Alignment AlignmentOf(int fmt) {
  switch (fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Paints every cell through the widget, which asks the parent for colours.
// The header, one line of the font high whatever the style would add. Its
// width is that of its columns: the list places it by its own width and
// takes only the height from here, so no column heading is measured (Qt's
// own hint lays out every heading's text again after each column change).
class ListHeader : public QHeaderView {
 public:
  explicit ListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
  QSize sizeHint() const override { return QSize(length(), CListCtrlWidget::kHeaderHeight); }
};

class CellDelegate : public QStyledItemDelegate {
 public:
  explicit CellDelegate(CListCtrlWidget* list) : QStyledItemDelegate(list), m_list(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    bool selected = (option.state & QStyle::State_Selected) != 0;
    m_list->PaintCell(painter, option.rect, index.row(), index.column(), selected);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QString text = index.data(Qt::DisplayRole).toString();
    int w = option.fontMetrics.horizontalAdvance(text) + 2 * CListCtrlWidget::kCellPadding;
    if (index.column() == 0 && m_list->SmallImages()) {
      int cx = 0, cy = 0;
      m_list->SmallImages()->GetIconSize(&cx, &cy);
      w += cx + CListCtrlWidget::kIconMargin;
    }
    return QSize(w, CListCtrlWidget::kRowHeight);
  }

 private:
  CListCtrlWidget* m_list;
};

}  // namespace

CListCtrlWidget::CListCtrlWidget(QWidget* parent, DWORD style) : QTreeWidget(parent), m_style(style) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setIndentation(0);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setColumnCount(0);
  setItemDelegate(new CellDelegate(this));
  setHeader(new ListHeader(this));
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, ToQt(GetSysColor(COLOR_WINDOW)));
  pal.setColor(QPalette::Text, ToQt(GetSysColor(COLOR_WINDOWTEXT)));
  setPalette(pal);
  QHeaderView* h = header();
  h->setStretchLastSection(false);
  h->setSectionsMovable(false);
  h->setMinimumSectionSize(0);
  h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  h->setSectionResizeMode(QHeaderView::Interactive);
  h->viewport()->installEventFilter(this);
  // QTreeView fits the column on this signal first; the parent then learns
  // the new width.
  connect(h, &QHeaderView::sectionHandleDoubleClicked, this, [this](int section) { NotifyHeader(HDN_DIVIDERDBLCLICKA, section); });
  connect(h, &QHeaderView::sectionClicked, this, [this](int section) {
    CWnd* wnd = CWnd::FromWidget(this);
    if (!wnd) return;
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_COLUMNCLICK;
    nm.iItem = -1;
    nm.iSubItem = section;
    wnd->NotifyParent(nm.hdr);
  });
  SetStyle(style);
}

void CListCtrlWidget::SetStyle(DWORD style) {
  m_style = style;
  setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
  setHeaderHidden((style & LVS_NOCOLUMNHEADER) != 0);
  header()->setSectionsClickable(!(style & LVS_NOSORTHEADER));
}

void CListCtrlWidget::SetExtendedStyle(DWORD exStyle) {
  m_exStyle = exStyle;
  viewport()->update();
}

void CListCtrlWidget::SetSmallImages(CImageList* images) {
  m_images = images;
  viewport()->update();
}

// ---- columns -------------------------------------------------------------------

int CListCtrlWidget::InsertColumn(int index, const CString& heading, int fmt, int width) {
  int count = columnCount();
  if (index < 0) return -1;
  if (index > count) index = count;
  setColumnCount(count + 1);
  QTreeWidgetItem* head = headerItem();
  // Shift the cells right of the new column, header included.
  auto shift = [&](QTreeWidgetItem* it) {
    for (int c = count; c > index; --c) {
      it->setText(c, it->text(c - 1));
      it->setData(c, kRawRole, it->data(c - 1, kRawRole));
      it->setTextAlignment(c, Qt::Alignment(it->textAlignment(c - 1)));
    }
    it->setText(index, QString());
    it->setData(index, kRawRole, QByteArray());
  };
  shift(head);
  for (int r = 0; r < topLevelItemCount(); ++r) shift(topLevelItem(r));
  head->setText(index, AfxToQt(heading));
  head->setData(index, kRawRole, QByteArray(heading.GetString(), heading.GetLength()));
  // The leftmost column of a list view is always left-aligned.
  int shown = index == 0 ? LVCFMT_LEFT : fmt;
  head->setTextAlignment(index, AlignmentOf(shown));
  m_formats.insert(m_formats.begin() + index, fmt);
  header()->resizeSection(index, width >= 0 ? width : 0);
  return index;
}

bool CListCtrlWidget::DeleteColumn(int index) {
  int count = columnCount();
  if (index < 0 || index >= count) return false;
  auto shift = [&](QTreeWidgetItem* it) {
    for (int c = index; c < count - 1; ++c) {
      it->setText(c, it->text(c + 1));
      it->setData(c, kRawRole, it->data(c + 1, kRawRole));
      it->setTextAlignment(c, Qt::Alignment(it->textAlignment(c + 1)));
    }
  };
  std::vector<int> widths;
  for (int c = 0; c < count; ++c)
    if (c != index) widths.push_back(header()->sectionSize(c));
  shift(headerItem());
  for (int r = 0; r < topLevelItemCount(); ++r) shift(topLevelItem(r));
  m_formats.erase(m_formats.begin() + index);
  setColumnCount(count - 1);
  for (int c = 0; c < count - 1; ++c) header()->resizeSection(c, widths[(size_t)c]);
  return true;
}

int CListCtrlWidget::ColumnFormat(int index) const {
  return index >= 0 && index < (int)m_formats.size() ? m_formats[(size_t)index] : LVCFMT_LEFT;
}

void CListCtrlWidget::SetColumnHeading(int index, const CString& heading) {
  if (index < 0 || index >= columnCount()) return;
  headerItem()->setText(index, AfxToQt(heading));
  headerItem()->setData(index, kRawRole, QByteArray(heading.GetString(), heading.GetLength()));
}

CString CListCtrlWidget::ColumnHeading(int index) const {
  if (index < 0 || index >= columnCount()) return CString();
  QByteArray raw = headerItem()->data(index, kRawRole).toByteArray();
  return CString(raw.constData(), (int)raw.size());
}

// ---- rows ------------------------------------------------------------------------

bool CListCtrlWidget::Sorted() const { return (m_style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) != 0; }

int CListCtrlWidget::SortedPosition(const CString& text) const {
  // After the last row that sorts before or with the new text, so that rows
  // of equal text keep the order they came in.
  bool descending = (m_style & LVS_SORTDESCENDING) != 0;
  int n = topLevelItemCount();
  for (int r = 0; r < n; ++r) {
    int cmp = text.CompareNoCase(Cell(r, 0));
    if (descending ? cmp > 0 : cmp < 0) return r;
  }
  return n;
}

int CListCtrlWidget::InsertRow(int index, const CString& text, int image, LPARAM param) {
  if (index < 0) return -1;
  if (Sorted())
    index = SortedPosition(text);
  else if (index > topLevelItemCount())
    index = topLevelItemCount();
  auto* item = new QTreeWidgetItem();
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  for (int c = 0; c < columnCount(); ++c) item->setData(c, kRawRole, QByteArray());
  item->setText(0, AfxToQt(text));
  item->setData(0, kRawRole, QByteArray(text.GetString(), text.GetLength()));
  item->setData(0, kImageRole, image);
  item->setData(0, kParamRole, QVariant::fromValue<qlonglong>((qlonglong)param));
  insertTopLevelItem(index, item);
  return index;
}

bool CListCtrlWidget::SetCell(int row, int column, const CString& text) {
  QTreeWidgetItem* it = topLevelItem(row);
  if (!it || column < 0 || column >= std::max(1, columnCount())) return false;
  it->setText(column, AfxToQt(text));
  it->setData(column, kRawRole, QByteArray(text.GetString(), text.GetLength()));
  return true;
}

CString CListCtrlWidget::Cell(int row, int column) const {
  QTreeWidgetItem* it = topLevelItem(row);
  if (!it || column < 0) return CString();
  QByteArray raw = it->data(column, kRawRole).toByteArray();
  return CString(raw.constData(), (int)raw.size());
}

bool CListCtrlWidget::SetImage(int row, int image) {
  QTreeWidgetItem* it = topLevelItem(row);
  if (!it) return false;
  it->setData(0, kImageRole, image);
  return true;
}

int CListCtrlWidget::Image(int row) const {
  QTreeWidgetItem* it = topLevelItem(row);
  return it ? it->data(0, kImageRole).toInt() : -1;
}

bool CListCtrlWidget::SetParam(int row, LPARAM param) {
  QTreeWidgetItem* it = topLevelItem(row);
  if (!it) return false;
  it->setData(0, kParamRole, QVariant::fromValue<qlonglong>((qlonglong)param));
  return true;
}

LPARAM CListCtrlWidget::Param(int row) const {
  QTreeWidgetItem* it = topLevelItem(row);
  return it ? (LPARAM)it->data(0, kParamRole).toLongLong() : 0;
}

bool CListCtrlWidget::DeleteRow(int row) {
  QTreeWidgetItem* it = topLevelItem(row);
  if (!it) return false;
  delete takeTopLevelItem(row);
  return true;
}

void CListCtrlWidget::DeleteAllRows() { clear(); }

void CListCtrlWidget::SortRows(const std::function<bool(int, int)>& less) {
  int n = topLevelItemCount();
  std::vector<int> order((size_t)n);
  for (int r = 0; r < n; ++r) order[(size_t)r] = r;
  std::stable_sort(order.begin(), order.end(), less);
  // Take the rows out (selection state goes with the items) and put them
  // back in the new order.
  std::vector<bool> selected((size_t)n);
  for (int r = 0; r < n; ++r) selected[(size_t)r] = topLevelItem(r)->isSelected();
  std::vector<QTreeWidgetItem*> items;
  for (int r = n - 1; r >= 0; --r) items.insert(items.begin(), takeTopLevelItem(r));
  for (int i = 0; i < n; ++i) {
    insertTopLevelItem(i, items[(size_t)order[(size_t)i]]);
    items[(size_t)order[(size_t)i]]->setSelected(selected[(size_t)order[(size_t)i]]);
  }
}

int CListCtrlWidget::RowAt(const QPoint& point) const {
  QPoint inViewport = viewport()->mapFrom(this, point);
  if (!viewport()->rect().contains(inViewport)) return -1;
  QTreeWidgetItem* it = itemAt(inViewport);
  return it ? indexOfTopLevelItem(it) : -1;
}

QRect CListCtrlWidget::CellRect(int row, int column) const {
  QTreeWidgetItem* it = topLevelItem(row);
  if (!it) return QRect();
  QRect r = visualItemRect(it);
  if (column >= 0) {
    if (column >= columnCount()) return QRect();
    r.setLeft(header()->sectionViewportPosition(column));
    r.setWidth(header()->sectionSize(column));
  }
  return QRect(viewport()->mapTo(this, r.topLeft()), r.size());
}

int CListCtrlWidget::CellTextRoom(int column) const {
  if (column < 0 || column >= columnCount()) return 0;
  return std::max(0, TextArea(QRect(0, 0, header()->sectionSize(column), kRowHeight), column, kCellMinPadding).width());
}

int CListCtrlWidget::HeaderTextRoom(int column) const {
  if (column < 0 || column >= columnCount()) return 0;
  QStyleOptionHeader o;
  o.initFrom(header());
  o.section = column;
  o.rect = QRect(0, 0, header()->sectionSize(column), kHeaderHeight);
  return style()->subElementRect(QStyle::SE_HeaderLabel, &o, header()).width();
}

QRect CListCtrlWidget::TextArea(const QRect& cell, int column, int padding) const {
  QRect area = cell;
  if (column == 0 && m_images) {
    int cx = 0, cy = 0;
    m_images->GetIconSize(&cx, &cy);
    area.setLeft(cell.left() + kIconMargin + cx + kIconMargin);
    area.setRight(cell.right() - padding);
  } else {
    area.adjust(padding, 0, -padding, 0);
  }
  return area;
}

// ---- painting ----------------------------------------------------------------------

LRESULT CListCtrlWidget::SendCustomDraw(DWORD stage, int row, int column, const QRect& rect, bool selected,
                                        COLORREF* text, COLORREF* back) {
  CWnd* wnd = CWnd::FromWidget(this);
  if (!wnd) return CDRF_DODEFAULT;
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.hdr.code = NM_CUSTOMDRAW;
  cd.nmcd.dwDrawStage = stage;
  cd.nmcd.rc = RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
  cd.nmcd.dwItemSpec = (DWORD_PTR)(row < 0 ? 0 : row);
  cd.nmcd.uItemState = selected ? (UINT)CDIS_SELECTED : 0u;
  cd.nmcd.lItemlParam = row >= 0 ? Param(row) : 0;
  cd.clrText = text ? *text : GetSysColor(COLOR_WINDOWTEXT);
  cd.clrTextBk = back ? *back : GetSysColor(COLOR_WINDOW);
  cd.iSubItem = column < 0 ? 0 : column;
  LRESULT answer = wnd->NotifyParent(cd.nmcd.hdr);
  if (text) *text = cd.clrText;
  if (back) *back = cd.clrTextBk;
  return answer;
}

void CListCtrlWidget::paintEvent(QPaintEvent* event) {
  m_paintAnswer = SendCustomDraw(CDDS_PREPAINT, -1, -1, viewport()->rect(), false, nullptr, nullptr);
  QTreeWidget::paintEvent(event);
}

void CListCtrlWidget::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  auto* self = const_cast<CListCtrlWidget*>(this);
  self->m_row = index.row();
  self->m_rowText = GetSysColor(COLOR_WINDOWTEXT);
  self->m_rowBack = GetSysColor(COLOR_WINDOW);
  self->m_rowAnswer = CDRF_DODEFAULT;
  bool selected = selectionModel() && selectionModel()->isRowSelected(index.row(), index.parent());
  if (m_paintAnswer & CDRF_NOTIFYITEMDRAW)
    self->m_rowAnswer = self->SendCustomDraw(CDDS_ITEMPREPAINT, index.row(), -1, option.rect, selected, &self->m_rowText,
                                             &self->m_rowBack);
  if (m_rowAnswer & CDRF_SKIPDEFAULT) return;
  QTreeWidget::drawRow(painter, option, index);
}

CListCtrlWidget::CellLook CListCtrlWidget::LookOfCell(int row, int column, const QRect& rect, bool selected) {
  CellLook look;
  look.text = m_rowText;
  look.back = m_rowBack;
  if (row != m_row) {
    // A cell painted outside a row's paint (not expected): plain colours.
    look.text = GetSysColor(COLOR_WINDOWTEXT);
    look.back = GetSysColor(COLOR_WINDOW);
    return look;
  }
  if ((m_paintAnswer & CDRF_NOTIFYITEMDRAW) && (m_rowAnswer & CDRF_NOTIFYSUBITEMDRAW)) {
    // The record carries what the previous cell of the row was given.
    LRESULT answer = SendCustomDraw(CDDS_ITEMPREPAINT | CDDS_SUBITEM, row, column, rect, selected, &m_rowText, &m_rowBack);
    look.text = m_rowText;
    look.back = m_rowBack;
    look.skip = (answer & CDRF_SKIPDEFAULT) != 0;
  }
  return look;
}

void CListCtrlWidget::PaintCell(QPainter* painter, const QRect& rect, int row, int column, bool selected) {
  CellLook look = LookOfCell(row, column, rect, selected);
  if (look.skip) return;
  bool highlight = selected && (hasFocus() || (m_style & LVS_SHOWSELALWAYS));
  COLORREF back = highlight ? GetSysColor(COLOR_HIGHLIGHT) : look.back;
  COLORREF text = highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT) : look.text;
  painter->save();
  painter->setClipRect(rect);
  if (back != CLR_NONE && back != CLR_DEFAULT) painter->fillRect(rect, ToQt(back));
  if (column == 0 && m_images) {
    int cx = 0, cy = 0;
    m_images->GetIconSize(&cx, &cy);
    QPixmap pm = m_images->GetPixmap(Image(row));
    if (!pm.isNull()) painter->drawPixmap(rect.left() + kIconMargin, rect.top() + (rect.height() - cy) / 2, pm);
  }
  QString s = AfxToQt(Cell(row, column));
  QRect area = TextArea(rect, column, kCellPadding);
  if (painter->fontMetrics().horizontalAdvance(s) > area.width()) area = TextArea(rect, column, kCellMinPadding);
  if (area.width() > 0) {
    QString shown = painter->fontMetrics().elidedText(s, Qt::ElideRight, area.width());
    painter->setPen(ToQt(text));
    int fmt = column == 0 ? (int)LVCFMT_LEFT : ColumnFormat(column);
    painter->drawText(area, (int)AlignmentOf(fmt), shown);
  }
  if (m_exStyle & LVS_EX_GRIDLINES) {
    painter->setPen(QColor(192, 192, 192));
    painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
  }
  painter->restore();
}

// ---- header ------------------------------------------------------------------------

void CListCtrlWidget::NotifyHeader(UINT code, int section) {
  CWnd* wnd = CWnd::FromWidget(this);
  CWnd* parent = wnd ? wnd->GetParent() : nullptr;
  if (!wnd || !parent || !parent->m_hWnd) return;
  HDITEM item{};
  item.mask = HDI_WIDTH;
  item.cxy = header()->sectionSize(section);
  NMHEADER nm{};
  auto* list = dynamic_cast<CListCtrl*>(wnd);
  CHeaderCtrl* headerWnd = list ? list->GetHeaderCtrl() : nullptr;
  nm.hdr.hwndFrom = headerWnd ? headerWnd->m_hWnd : wnd->m_hWnd;
  nm.hdr.idFrom = 0;
  nm.hdr.code = code;
  nm.iItem = section;
  nm.iButton = 0;
  nm.pitem = &item;
  ::SendMessage(parent->m_hWnd, WM_NOTIFY, 0, (LPARAM)&nm);
}

bool CListCtrlWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == header()->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
          m_pressed = true;
          m_widthsAtPress.clear();
          for (int c = 0; c < columnCount(); ++c) m_widthsAtPress.push_back(header()->sectionSize(c));
        }
        break;
      case QEvent::MouseButtonDblClick:
        m_pressed = false;  // the double click reports itself
        break;
      case QEvent::MouseButtonRelease:
        if (m_pressed && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
          m_pressed = false;
          for (int c = 0; c < columnCount() && c < (int)m_widthsAtPress.size(); ++c)
            if (header()->sectionSize(c) != m_widthsAtPress[(size_t)c]) {
              NotifyHeader(HDN_ENDTRACKA, c);
              break;
            }
        }
        break;
      default:
        break;
    }
  }
  return QTreeWidget::eventFilter(watched, event);
}

// ---- user actions on the rows ---------------------------------------------------------

void CListCtrlWidget::NotifyClick(UINT code, const QPoint& widgetPos) {
  CWnd* wnd = CWnd::FromWidget(this);
  if (!wnd) return;
  NMITEMACTIVATE nm{};
  nm.hdr.code = code;
  nm.iItem = RowAt(widgetPos);
  nm.ptAction = POINT{widgetPos.x(), widgetPos.y()};
  wnd->NotifyParent(nm.hdr);
}

void CListCtrlWidget::mousePressEvent(QMouseEvent* event) {
  QPoint global = event->globalPosition().toPoint();
  kv::afx::SetMessagePos(global.x(), global.y());
  // The row under the click is selected first, as the list view does for
  // both buttons.
  QTreeWidget::mousePressEvent(event);
  QPoint pos = viewport()->mapTo(this, event->position().toPoint());
  if (event->button() == Qt::LeftButton) NotifyClick(NM_CLICK, pos);
  if (event->button() == Qt::RightButton) NotifyClick(NM_RCLICK, pos);
}

void CListCtrlWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QPoint global = event->globalPosition().toPoint();
  kv::afx::SetMessagePos(global.x(), global.y());
  QTreeWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) NotifyClick(NM_DBLCLK, viewport()->mapTo(this, event->position().toPoint()));
}

void CListCtrlWidget::keyPressEvent(QKeyEvent* event) {
  if (CWnd* wnd = CWnd::FromWidget(this)) {
    NMLVKEYDOWN nm{};
    nm.hdr.code = LVN_KEYDOWN;
    nm.wVKey = kv::afx::VirtualKeyOf(event->key());
    if (nm.wVKey) wnd->NotifyParent(nm.hdr);
  }
  QTreeWidget::keyPressEvent(event);
}
