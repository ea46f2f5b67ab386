#include "CTreeCtrlWidget.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <cstring>
#include <vector>

#include "AfxMessagePos.h"
#include "AfxStyles.h"
#include "CImageList.h"
#include "CWnd.h"

namespace {

constexpr int kRawRole = Qt::UserRole + 1;       // the node's CP932 text
constexpr int kImageRole = Qt::UserRole + 2;     // image index
constexpr int kSelImageRole = Qt::UserRole + 3;  // image index while selected
constexpr int kParamRole = Qt::UserRole + 4;     // item data
constexpr int kIconSize = 16;
constexpr int kIconGap = 4;
constexpr int kLabelPadding = 6;

// A node text as the tree view gives it to its parent: a writable buffer.
struct TextBuffer {
  explicit TextBuffer(const CString& text) : bytes(text.GetString(), text.GetString() + text.GetLength()) {
    bytes.push_back('\0');
  }
  std::vector<char> bytes;
  char* data() { return bytes.data(); }
};

}  // namespace

CTreeCtrlWidget::CTreeCtrlWidget(QWidget* parent, DWORD style) : QTreeWidget(parent), m_style(style) {
  setColumnCount(1);
  setHeaderHidden(true);
  header()->setStretchLastSection(true);
  setUniformRowHeights(true);
  setIconSize(QSize(kIconSize, kIconSize));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setExpandsOnDoubleClick(true);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  SetStyle(style);
}

void CTreeCtrlWidget::SetStyle(DWORD style) {
  m_style = style;
  setRootIsDecorated((style & TVS_LINESATROOT) != 0);
  setItemsExpandable(true);
}

void CTreeCtrlWidget::SetImages(CImageList* images) {
  m_images = images;
  QTreeWidgetItemIterator it(this);
  for (; *it; ++it) RefreshIcon(*it);
}

QTreeWidgetItem* CTreeCtrlWidget::ItemOf(HTREEITEM h) { return reinterpret_cast<QTreeWidgetItem*>(h); }

HTREEITEM CTreeCtrlWidget::HandleOf(QTreeWidgetItem* item) { return reinterpret_cast<HTREEITEM>(item); }

bool CTreeCtrlWidget::Owns(QTreeWidgetItem* item) const {
  if (!item) return false;
  QTreeWidgetItemIterator it(const_cast<CTreeCtrlWidget*>(this));
  for (; *it; ++it)
    if (*it == item) return true;
  return false;
}

QTreeWidgetItem* CTreeCtrlWidget::Insert(const CString& text, int image, int selectedImage, HTREEITEM parent,
                                         HTREEITEM after) {
  QTreeWidgetItem* parentItem = parent == TVI_ROOT || parent == nullptr ? nullptr : ItemOf(parent);
  if (parentItem && !Owns(parentItem)) return nullptr;
  auto* item = new QTreeWidgetItem();
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  item->setData(0, kImageRole, image);
  item->setData(0, kSelImageRole, selectedImage);
  item->setData(0, kParamRole, QVariant::fromValue<qlonglong>(0));
  SetText(item, text);
  int count = parentItem ? parentItem->childCount() : topLevelItemCount();
  int index = count;
  if (after == TVI_FIRST) {
    index = 0;
  } else if (after != TVI_LAST && after != nullptr) {
    QTreeWidgetItem* a = ItemOf(after);
    int pos = parentItem ? parentItem->indexOfChild(a) : indexOfTopLevelItem(a);
    if (pos >= 0) index = pos + 1;
  }
  if (parentItem)
    parentItem->insertChild(index, item);
  else
    insertTopLevelItem(index, item);
  RefreshIcon(item);
  return item;
}

CString CTreeCtrlWidget::Text(QTreeWidgetItem* item) const {
  if (!item) return CString();
  QByteArray raw = item->data(0, kRawRole).toByteArray();
  return CString(raw.constData(), (int)raw.size());
}

void CTreeCtrlWidget::SetText(QTreeWidgetItem* item, const CString& text) {
  if (!item) return;
  item->setText(0, AfxToQt(text));
  item->setData(0, kRawRole, QByteArray(text.GetString(), text.GetLength()));
}

int CTreeCtrlWidget::Image(QTreeWidgetItem* item, bool selected) const {
  return item ? item->data(0, selected ? kSelImageRole : kImageRole).toInt() : -1;
}

void CTreeCtrlWidget::SetImage(QTreeWidgetItem* item, int image, int selectedImage) {
  if (!item) return;
  item->setData(0, kImageRole, image);
  item->setData(0, kSelImageRole, selectedImage);
  RefreshIcon(item);
}

LPARAM CTreeCtrlWidget::Param(QTreeWidgetItem* item) const {
  return item ? (LPARAM)item->data(0, kParamRole).toLongLong() : 0;
}

void CTreeCtrlWidget::SetParam(QTreeWidgetItem* item, LPARAM param) {
  if (item) item->setData(0, kParamRole, QVariant::fromValue<qlonglong>((qlonglong)param));
}

void CTreeCtrlWidget::RefreshIcon(QTreeWidgetItem* item) {
  if (!item) return;
  QPixmap pm = m_images ? m_images->GetPixmap(Image(item, item->isSelected())) : QPixmap();
  item->setIcon(0, pm.isNull() ? QIcon() : QIcon(pm));
}

void CTreeCtrlWidget::OnSelectionChanged() {
  QTreeWidgetItem* now = selectedItems().isEmpty() ? nullptr : selectedItems().first();
  if (m_selectedBefore && Owns(m_selectedBefore)) RefreshIcon(m_selectedBefore);
  RefreshIcon(now);
  m_selectedBefore = now;
}

// ---- hit-testing ------------------------------------------------------------------

QTreeWidgetItem* CTreeCtrlWidget::HitTest(const QPoint& point, UINT* flags) const {
  QPoint vp = viewport()->mapFrom(this, point);
  UINT f = TVHT_NOWHERE;
  QTreeWidgetItem* item = nullptr;
  if (viewport()->rect().contains(vp)) {
    // Any x of the row finds the node; the part follows from x.
    QModelIndex index = indexAt(QPoint(viewport()->width() - 1, vp.y()));
    if (index.isValid()) {
      item = itemFromIndex(index);
      QRect label = visualRect(index);
      int textWidth = fontMetrics().horizontalAdvance(item->text(0));
      int iconRight = label.left() + (item->icon(0).isNull() ? 0 : kIconSize + kIconGap);
      if (vp.x() < label.left())
        f = vp.x() >= label.left() - indentation() && item->childCount() > 0 ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
      else if (vp.x() < iconRight)
        f = TVHT_ONITEMICON;
      else if (vp.x() <= iconRight + textWidth + kLabelPadding)
        f = TVHT_ONITEMLABEL;
      else
        f = TVHT_ONITEMRIGHT;
    }
  }
  if (flags) *flags = f;
  return item;
}

// ---- label editing ------------------------------------------------------------------

LRESULT CTreeCtrlWidget::Notify(NMHDR& hdr) {
  CWnd* wnd = CWnd::FromWidget(this);
  return wnd ? wnd->NotifyParent(hdr) : 0;
}

bool CTreeCtrlWidget::BeginEdit(QTreeWidgetItem* item) {
  if (!(m_style & TVS_EDITLABELS) || !item || !Owns(item) || m_editor) return false;
  TextBuffer text(Text(item));
  NMTVDISPINFO info{};
  info.hdr.code = TVN_BEGINLABELEDIT;
  info.item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
  info.item.hItem = HandleOf(item);
  info.item.pszText = text.data();
  info.item.cchTextMax = (int)text.bytes.size();
  info.item.lParam = Param(item);
  if (Notify(info.hdr) != 0) return false;
  if (!Owns(item)) return false;
  scrollToItem(item);
  QRect r = visualItemRect(item);
  int left = r.left() + (item->icon(0).isNull() ? 0 : kIconSize + kIconGap);
  m_editor = new QLineEdit(viewport());
  m_editor->setGeometry(left, r.top(), std::max(120, viewport()->width() - left), r.height() + 2);
  m_editor->setText(item->text(0));
  m_editor->selectAll();
  m_editor->installEventFilter(this);
  m_editor->show();
  m_editor->setFocus();
  m_edited = item;
  return true;
}

bool CTreeCtrlWidget::EndEdit(bool cancel) {
  if (!m_editor || m_ending) return false;
  m_ending = true;
  QLineEdit* editor = m_editor;
  m_editor = nullptr;
  QTreeWidgetItem* item = m_edited;
  m_edited = nullptr;
  CString typed = AfxFromQt(editor->text());
  editor->removeEventFilter(this);
  editor->hide();
  editor->deleteLater();
  setFocus();
  if (item && Owns(item)) {
    TextBuffer text(typed);
    NMTVDISPINFO info{};
    info.hdr.code = TVN_ENDLABELEDIT;
    info.item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM;
    info.item.hItem = HandleOf(item);
    info.item.pszText = cancel ? nullptr : text.data();
    info.item.cchTextMax = cancel ? 0 : (int)text.bytes.size();
    info.item.lParam = Param(item);
    LRESULT accepted = Notify(info.hdr);
    // The parent may have rebuilt the tree meanwhile.
    if (accepted && !cancel && Owns(item)) SetText(item, typed);
  }
  m_ending = false;
  return true;
}

bool CTreeCtrlWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_editor) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        EndEdit(false);
        return true;
      }
      if (key->key() == Qt::Key_Escape) {
        EndEdit(true);
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      // Leaving the editor keeps the text, as the tree view does.
      QTimer::singleShot(0, this, [this] { EndEdit(false); });
    }
  }
  return QTreeWidget::eventFilter(watched, event);
}

// ---- user actions ------------------------------------------------------------------

void CTreeCtrlWidget::mousePressEvent(QMouseEvent* event) {
  QPoint global = event->globalPosition().toPoint();
  kv::afx::SetMessagePos(global.x(), global.y());
  if (m_editor) EndEdit(false);
  if (event->button() == Qt::RightButton) return;  // a right click does not select
  m_pressedOnSelected = nullptr;
  if (event->button() == Qt::LeftButton) {
    UINT flags = 0;
    QTreeWidgetItem* hit = HitTest(viewport()->mapTo(this, event->position().toPoint()), &flags);
    if (hit && hit == currentItem() && hit->isSelected() && (flags & TVHT_ONITEMLABEL)) m_pressedOnSelected = hit;
  }
  QTreeWidget::mousePressEvent(event);
}

void CTreeCtrlWidget::mouseReleaseEvent(QMouseEvent* event) {
  QPoint global = event->globalPosition().toPoint();
  kv::afx::SetMessagePos(global.x(), global.y());
  if (event->button() != Qt::RightButton) QTreeWidget::mouseReleaseEvent(event);
  NMHDR hdr{};
  if (event->button() == Qt::RightButton) {
    hdr.code = NM_RCLICK;
    Notify(hdr);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  hdr.code = NM_CLICK;
  Notify(hdr);
  // A second, slow click on the selected node's label edits it.
  QTreeWidgetItem* pressed = m_pressedOnSelected;
  m_pressedOnSelected = nullptr;
  if (pressed && (m_style & TVS_EDITLABELS)) {
    m_doubleClicked = false;
    QTimer::singleShot(QApplication::doubleClickInterval(), this, [this, pressed] {
      if (!m_doubleClicked && Owns(pressed) && pressed == currentItem()) BeginEdit(pressed);
    });
  }
}

void CTreeCtrlWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QPoint global = event->globalPosition().toPoint();
  kv::afx::SetMessagePos(global.x(), global.y());
  m_doubleClicked = true;
  if (event->button() != Qt::LeftButton) return;
  QTreeWidget::mouseDoubleClickEvent(event);
  NMHDR hdr{};
  hdr.code = NM_DBLCLK;
  Notify(hdr);
}

void CTreeCtrlWidget::keyPressEvent(QKeyEvent* event) {
  NMTVKEYDOWN nm{};
  nm.hdr.code = TVN_KEYDOWN;
  nm.wVKey = kv::afx::VirtualKeyOf(event->key());
  if (nm.wVKey) Notify(nm.hdr);
  if (event->key() == Qt::Key_F2) {
    BeginEdit(currentItem());
    return;
  }
  QTreeWidget::keyPressEvent(event);
}
