// Finding and clicking tree nodes as a user would.
#pragma once
#include <QTest>
#include <string>
#include <vector>

#include "CTreeCtrl.h"
#include "CTreeCtrlWidget.h"

namespace maildlgtest {

// The node whose text is `text` (depth first), or null.
inline HTREEITEM FindNode(CTreeCtrl& tree, const std::string& text, HTREEITEM from = nullptr) {
  for (HTREEITEM h = from ? tree.GetChildItem(from) : tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h)) {
    if (text == tree.GetItemText(h).GetString()) return h;
    if (HTREEITEM found = FindNode(tree, text, h)) return found;
  }
  return nullptr;
}

// The texts of a node's children, in order.
inline std::vector<std::string> Children(CTreeCtrl& tree, HTREEITEM parent) {
  std::vector<std::string> out;
  for (HTREEITEM h = tree.GetChildItem(parent); h; h = tree.GetNextSiblingItem(h))
    out.push_back(tree.GetItemText(h).GetString());
  return out;
}

// A click on the node's label, in the viewport's coordinates.
inline QPoint LabelPoint(CTreeCtrl& tree, HTREEITEM h) {
  RECT r{};
  tree.GetItemRect(h, &r, TRUE);
  CTreeCtrlWidget* w = tree.Widget();
  QModelIndex index = w->indexFromItem(CTreeCtrlWidget::ItemOf(h));
  QRect label = w->visualRect(index);
  return QPoint(label.left() + 16 + 4 + 6, label.center().y());
}

inline void ClickNode(CTreeCtrl& tree, HTREEITEM h, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(tree.Widget()->viewport(), button, {}, LabelPoint(tree, h));
}

}  // namespace maildlgtest
