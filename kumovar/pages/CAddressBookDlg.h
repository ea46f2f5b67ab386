// The address book editor. The book is a folder tree under the program
// folder (MailAddress): every sub-folder whose name does not begin with "."
// is a group, every plain file an entry whose name is the display name and
// whose first line is the address. There is no index: the tree is rebuilt
// from the folders after every change. Labels are edited in place to
// rename; the context menus add entries and groups, edit and delete.
#pragma once
#include <vector>

#include "CBitmap.h"
#include "CDialog.h"
#include "CImageList.h"
#include "CMenu.h"
#include "CSystemConf.h"
#include "CTreeCtrl.h"

class CAddressBookDlg : public CDialog {
 public:
  enum { IDD = 240 };
  enum : int {
    IDC_TREE = 1047,
    IDR_FOLDER_POPUP = 247,
    IDR_ENTRY_POPUP = 248,
    ID_NEW_ADDRESS = 245,
    ID_NEW_FOLDER = 246,
    ID_PROPERTIES = 249,
    ID_DELETE = 104,
  };

  explicit CAddressBookDlg(CWnd* pParent = nullptr);
  ~CAddressBookDlg() override;

  // Full path of every node; a node's item data is its index here; index 0
  // is the root.
  std::vector<CString> m_nodePaths;

  // Whether a text typed by the user can name an entry or a group: one
  // element of a path that the file system accepts, so that the name
  // always stays inside its own group.
  static bool IsUsableName(const CString& name);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void ScanFolder(const CString& folder, HTREEITEM hParent);
  void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  void OnRclickTree(NMHDR* pNMHDR, LRESULT* pResult);
  void OnNewAddress();
  void OnNewFolder();
  void OnProperties();
  void OnDelete();
  void OnKeydownTree(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  // Empties the tree and builds it again from the folders; only the root is
  // expanded.
  void BuildTree();
  // The path of a node (empty for a node of no known path).
  CString PathOf(HTREEITEM hItem) const;
  // Runs a sub-dialog on the selected node; TRUE when it changed the store.
  template <class Dlg>
  BOOL RunOnSelected(Dlg& dlg);

  CSystemConf m_Conf;
  CImageList m_Images;
  CBitmap m_Bitmaps[3];
  CTreeCtrl m_Tree;
  CMenu m_FolderMenu;
  CMenu* m_pFolderPopup = nullptr;
  CMenu m_EntryMenu;
  CMenu* m_pEntryPopup = nullptr;
};
