#include "CAddressSelectDlg.h"

#include "AfxMessagePos.h"
#include "CFileException.h"
#include "CStdioFile.h"
#include "FileSys.h"

BEGIN_MESSAGE_MAP(CAddressSelectDlg, CDialog)
  ON_NOTIFY(NM_CLICK, CAddressSelectDlg::IDC_TREE, &CAddressSelectDlg::OnClickTree)
  ON_NOTIFY(NM_DBLCLK, CAddressSelectDlg::IDC_LIST, &CAddressSelectDlg::OnDblclkList)
END_MESSAGE_MAP()

CAddressSelectDlg::CAddressSelectDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CAddressSelectDlg::~CAddressSelectDlg() = default;

CString CAddressSelectDlg::ReadAddress(const CString& path) {
  CString line;
  try {
    CStdioFile file(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText);
    if (!file.ReadString(line)) line.Empty();
  } catch (const CFileException&) {
    line.Empty();
  }
  return line;
}

void CAddressSelectDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TREE, m_Tree);
  DDX_Control(pDX, IDC_LIST, m_List);
}

BOOL CAddressSelectDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_Images.Create(16, 16, ILC_COLOR | ILC_MASK, 3, 0);
  const UINT ids[3] = {IDB_FOLDER, IDB_FOLDER_OPEN, IDB_CARD};
  for (int i = 0; i < 3; ++i) {
    m_Bitmaps[i].LoadBitmap(ids[i]);
    m_Images.Add(&m_Bitmaps[i], RGB(0, 0, 0));
  }
  m_Tree.SetImageList(&m_Images, TVSIL_NORMAL);

  CString root = m_Conf.GetModuleDir() + "MailAddress";
  HTREEITEM hRoot = m_Tree.InsertItem("MailAddress", 0, 1, TVI_ROOT, TVI_LAST);
  m_Tree.SetItemData(hRoot, 0);
  m_nodePaths.clear();
  m_nodePaths.push_back(root);
  CreateDirectory(root, nullptr);
  AddFolderTree(root, hRoot);
  m_Tree.Expand(hRoot, TVE_EXPAND);

  m_List.DeleteAllItems();
  m_List.SetImageList(&m_Images, LVSIL_SMALL);
  m_nNameColumn = m_List.InsertColumn(0, "表示名", LVCFMT_LEFT, 140);
  m_nAddressColumn = m_List.InsertColumn(1, "メールアドレス", LVCFMT_LEFT, 200);
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

  FillAddressList(root);
  m_addresses.clear();
  m_names.clear();
  return TRUE;
}

void CAddressSelectDlg::AddFolderTree(const CString& folder, HTREEITEM hParent) {
  _finddata_t fd;
  intptr_t h = _findfirst(folder + "/*.*", &fd);
  if (h == -1) return;
  do {
    if (!(fd.attrib & _A_SUBDIR) || fd.name[0] == '.') continue;
    HTREEITEM hNode = m_Tree.InsertItem(fd.name, 0, 1, hParent, TVI_LAST);
    m_Tree.SetItemData(hNode, (DWORD_PTR)m_nodePaths.size());
    CString path = folder + "/" + fd.name;
    m_nodePaths.push_back(path);
    AddFolderTree(path, hNode);
  } while (_findnext(h, &fd) == 0);
  _findclose(h);
}

void CAddressSelectDlg::FillAddressList(const CString& folder) {
  m_List.DeleteAllItems();
  m_List.SetImageList(&m_Images, LVSIL_SMALL);
  _finddata_t fd;
  intptr_t h = _findfirst(folder + "/*.*", &fd);
  if (h == -1) return;
  // Every row goes where the one before it went: the rows come out in the
  // reverse of the listing order.
  int position = 0, count = 0;
  do {
    if (fd.attrib & _A_SUBDIR) continue;
    CString address = ReadAddress(folder + "/" + fd.name);
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = position;
    item.pszText = fd.name;
    item.iImage = 2;
    item.lParam = count++;
    position = m_List.InsertItem(&item);
    m_List.SetItemText(position, 1, address);
  } while (_findnext(h, &fd) == 0);
  _findclose(h);
}

void CAddressSelectDlg::OnClickTree(NMHDR*, LRESULT* pResult) {
  DWORD pos = GetMessagePos();
  POINT pt{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
  m_Tree.ScreenToClient(&pt);
  UINT flags = 0;
  HTREEITEM hItem = m_Tree.HitTest(pt, &flags);
  if (!hItem || !(flags & (TVHT_ONITEM | TVHT_ONITEMBUTTON))) {
    *pResult = 1;
    return;
  }
  size_t index = (size_t)m_Tree.GetItemData(hItem);
  if (index < m_nodePaths.size()) FillAddressList(m_nodePaths[index]);
  *pResult = 0;
}

void CAddressSelectDlg::OnDblclkList(NMHDR*, LRESULT* pResult) {
  OnOK();
  *pResult = 0;
}

void CAddressSelectDlg::OnOK() {
  m_addresses.clear();
  m_names.clear();
  for (int row = m_List.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_List.GetNextItem(row, LVNI_SELECTED)) {
    m_addresses.push_back(m_List.GetItemText(row, 1));
    m_names.push_back(m_List.GetItemText(row, 0));
  }
  EndDialog(IDOK);
}
