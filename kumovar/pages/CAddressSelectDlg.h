// The address picker: the groups of the address book (folders under
// MailAddress in the program folder) as a tree, the entries of the clicked
// group as a list, and the selected rows handed back as two parallel
// arrays. It never changes the store.
#pragma once
#include <vector>

#include "CBitmap.h"
#include "CDialog.h"
#include "CImageList.h"
#include "CListCtrl.h"
#include "CSystemConf.h"
#include "CTreeCtrl.h"

class CAddressSelectDlg : public CDialog {
 public:
  enum { IDD = 251 };
  enum : int { IDC_TREE = 1047, IDC_LIST = 1008, IDB_FOLDER = 241, IDB_FOLDER_OPEN = 242, IDB_CARD = 243 };

  explicit CAddressSelectDlg(CWnd* pParent = nullptr);
  ~CAddressSelectDlg() override;

  // The result: address (column 1) and display name (column 0) of every
  // selected row, top to bottom; empty unless the user chose.
  std::vector<CString> m_addresses;
  std::vector<CString> m_names;

  // Full path of every folder node; a node's item data is its index here;
  // index 0 is the root.
  std::vector<CString> m_nodePaths;

  // The first line of an entry file (empty when it cannot be read).
  static CString ReadAddress(const CString& path);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void AddFolderTree(const CString& folder, HTREEITEM hParent);
  void FillAddressList(const CString& folder);
  void OnClickTree(NMHDR* pNMHDR, LRESULT* pResult);
  void OnDblclkList(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  CSystemConf m_Conf;
  CImageList m_Images;
  CBitmap m_Bitmaps[3];
  CTreeCtrl m_Tree;
  CListCtrl m_List;
  int m_nNameColumn = -1;
  int m_nAddressColumn = -1;
};
