// The widget of a tree view: QTreeWidget items carrying the node's CP932
// text, images and item data, with our own label editor so that the parent
// is asked before and after every edit.
#pragma once
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>

#include "AfxTreeView.h"
#include "CString.h"

class CImageList;

class CTreeCtrlWidget : public QTreeWidget {
 public:
  static constexpr int kRowHeight = 18;

  CTreeCtrlWidget(QWidget* parent, DWORD style);

  void SetStyle(DWORD style);
  void SetImages(CImageList* images);
  CImageList* Images() const { return m_images; }

  static QTreeWidgetItem* ItemOf(HTREEITEM h);
  static HTREEITEM HandleOf(QTreeWidgetItem* item);

  QTreeWidgetItem* Insert(const CString& text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after);
  CString Text(QTreeWidgetItem* item) const;
  void SetText(QTreeWidgetItem* item, const CString& text);
  int Image(QTreeWidgetItem* item, bool selected) const;
  void SetImage(QTreeWidgetItem* item, int image, int selectedImage);
  LPARAM Param(QTreeWidgetItem* item) const;
  void SetParam(QTreeWidgetItem* item, LPARAM param);
  // Whether the node belongs to this tree.
  bool Owns(QTreeWidgetItem* item) const;

  // The node at a point of the widget's coordinates with the part hit.
  QTreeWidgetItem* HitTest(const QPoint& point, UINT* flags) const;

  bool BeginEdit(QTreeWidgetItem* item);
  bool EndEdit(bool cancel);
  QLineEdit* Editor() const { return m_editor; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  LRESULT Notify(NMHDR& hdr);
  void RefreshIcon(QTreeWidgetItem* item);
  void OnSelectionChanged();

  DWORD m_style;
  CImageList* m_images = nullptr;
  QPointer<QLineEdit> m_editor;
  QTreeWidgetItem* m_edited = nullptr;
  QTreeWidgetItem* m_selectedBefore = nullptr;
  QTreeWidgetItem* m_pressedOnSelected = nullptr;
  bool m_doubleClicked = false;
  bool m_ending = false;
};
