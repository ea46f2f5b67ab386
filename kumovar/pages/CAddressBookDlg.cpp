#include "CAddressBookDlg.h"

#include "AfxMessagePos.h"
#include "AfxPopupMenu.h"
#include "CAddressNewDlg.h"
#include "CAddressPropDlg.h"
#include "CAddressSelectDlg.h"
#include "CFile.h"
#include "CFileException.h"
#include "CFolderNewDlg.h"
#include "FileSys.h"

namespace {
const char kErrCaption[] = "Kumovar AddressBook Err";
const char kWarnCaption[] = "Kumovar AddressBook 警告";
}  // namespace

BEGIN_MESSAGE_MAP(CAddressBookDlg, CDialog)
  ON_NOTIFY(TVN_BEGINLABELEDIT, CAddressBookDlg::IDC_TREE, &CAddressBookDlg::OnBeginLabelEdit)
  ON_NOTIFY(TVN_ENDLABELEDIT, CAddressBookDlg::IDC_TREE, &CAddressBookDlg::OnEndLabelEdit)
  ON_NOTIFY(NM_RCLICK, CAddressBookDlg::IDC_TREE, &CAddressBookDlg::OnRclickTree)
  ON_COMMAND(CAddressBookDlg::ID_NEW_ADDRESS, &CAddressBookDlg::OnNewAddress)
  ON_COMMAND(CAddressBookDlg::ID_NEW_FOLDER, &CAddressBookDlg::OnNewFolder)
  ON_COMMAND(CAddressBookDlg::ID_PROPERTIES, &CAddressBookDlg::OnProperties)
  ON_COMMAND(CAddressBookDlg::ID_DELETE, &CAddressBookDlg::OnDelete)
  ON_NOTIFY(TVN_KEYDOWN, CAddressBookDlg::IDC_TREE, &CAddressBookDlg::OnKeydownTree)
END_MESSAGE_MAP()

CAddressBookDlg::CAddressBookDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CAddressBookDlg::~CAddressBookDlg() {
  m_FolderMenu.DestroyMenu();
  m_EntryMenu.DestroyMenu();
}

bool CAddressBookDlg::IsUsableName(const CString& name) { return kv::IsValidWindowsName(name); }

void CAddressBookDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TREE, m_Tree);
}

BOOL CAddressBookDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_Images.Create(16, 16, ILC_COLOR | ILC_MASK, 3, 0);
  const UINT ids[3] = {241, 242, 243};
  for (int i = 0; i < 3; ++i) {
    m_Bitmaps[i].LoadBitmap(ids[i]);
    m_Images.Add(&m_Bitmaps[i], RGB(0, 0, 0));
  }
  m_Tree.SetImageList(&m_Images, TVSIL_NORMAL);
  CreateDirectory(m_Conf.GetModuleDir() + "MailAddress", nullptr);
  BuildTree();
  if (m_FolderMenu.LoadMenu(IDR_FOLDER_POPUP)) m_pFolderPopup = m_FolderMenu.GetSubMenu(0);
  if (m_EntryMenu.LoadMenu(IDR_ENTRY_POPUP)) m_pEntryPopup = m_EntryMenu.GetSubMenu(0);
  return TRUE;
}

void CAddressBookDlg::BuildTree() {
  m_Tree.DeleteAllItems();
  m_nodePaths.clear();
  HTREEITEM hRoot = m_Tree.InsertItem("MailAddress", 0, 1, TVI_ROOT, TVI_LAST);
  m_Tree.SetItemData(hRoot, 0);
  CString root = m_Conf.GetModuleDir() + "MailAddress";
  m_nodePaths.push_back(root);
  ScanFolder(root, hRoot);
  m_Tree.Expand(hRoot, TVE_EXPAND);
}

void CAddressBookDlg::ScanFolder(const CString& folder, HTREEITEM hParent) {
  _finddata_t fd;
  intptr_t h = _findfirst(folder + "/*.*", &fd);
  if (h == -1) return;
  do {
    CString path = folder + "/" + fd.name;
    if (!(fd.attrib & _A_SUBDIR)) {
      CString text = FormatString("%s <%s>", fd.name, CAddressSelectDlg::ReadAddress(path).GetString());
      HTREEITEM hEntry = m_Tree.InsertItem(text, 2, 2, hParent, TVI_LAST);
      m_Tree.SetItemData(hEntry, (DWORD_PTR)m_nodePaths.size());
      m_nodePaths.push_back(path);
    } else if (fd.name[0] != '.') {
      HTREEITEM hGroup = m_Tree.InsertItem(fd.name, 0, 1, hParent, TVI_LAST);
      m_Tree.SetItemData(hGroup, (DWORD_PTR)m_nodePaths.size());
      m_nodePaths.push_back(path);
      ScanFolder(path, hGroup);
    }
  } while (_findnext(h, &fd) == 0);
  _findclose(h);
}

CString CAddressBookDlg::PathOf(HTREEITEM hItem) const {
  if (!hItem) return CString();
  size_t index = (size_t)m_Tree.GetItemData(hItem);
  return index < m_nodePaths.size() ? m_nodePaths[index] : CString();
}

void CAddressBookDlg::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
  // The root is the store itself: it keeps its name.
  *pResult = m_Tree.GetItemData(info->item.hItem) == 0 ? 1 : 0;
}

void CAddressBookDlg::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
  *pResult = 0;
  if (!info->item.pszText || !*info->item.pszText) return;
  HTREEITEM hItem = info->item.hItem;
  size_t index = (size_t)m_Tree.GetItemData(hItem);
  if (index == 0 || index >= m_nodePaths.size()) return;
  CString text = info->item.pszText;
  CString oldPath = m_nodePaths[index];
  CString newPath = PathOf(m_Tree.GetParentItem(hItem)) + "/" + text;
  // One plain element only: a name with "/" or ".." would move the file out
  // of its group, or out of the book. The rename never replaces a file.
  if (!IsUsableName(text) || !MoveFile(oldPath, newPath)) {
    MessageBox(FormatString("[%s]は使用できない文字が入っています", text.GetString()), kErrCaption,
               MB_ICONERROR | MB_OK);
    return;
  }
  m_nodePaths[index] = newPath;
  // Everything below a renamed group now lies under its new path.
  CString oldPrefix = oldPath + "/";
  for (CString& path : m_nodePaths)
    if (path.Left(oldPrefix.GetLength()) == oldPrefix) path = newPath + "/" + path.Mid(oldPrefix.GetLength());
  *pResult = 1;
}

void CAddressBookDlg::OnRclickTree(NMHDR*, LRESULT* pResult) {
  DWORD pos = GetMessagePos();
  POINT pt{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
  POINT client = pt;
  m_Tree.ScreenToClient(&client);
  UINT flags = 0;
  HTREEITEM hItem = m_Tree.HitTest(client, &flags);
  if (!hItem) {
    *pResult = 1;
    return;
  }
  m_Tree.SelectItem(hItem);
  int image = 0, selected = 0;
  m_Tree.GetItemImage(hItem, image, selected);
  CMenu* popup = image != 0 ? m_pEntryPopup : m_pFolderPopup;
  if (popup == m_pFolderPopup && popup)
    popup->EnableMenuItem(ID_DELETE, MF_BYCOMMAND | (m_Tree.GetItemData(hItem) == 0 ? MF_GRAYED : MF_ENABLED));
  if (popup) AfxTrackPopupMenu(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON, pt.x, pt.y, this);
  *pResult = 0;
}

template <class Dlg>
BOOL CAddressBookDlg::RunOnSelected(Dlg& dlg) {
  HTREEITEM hItem = m_Tree.GetSelectedItem();
  if (!hItem) return FALSE;
  dlg.m_strPath = PathOf(hItem);
  dlg.m_strName = CSystemConf::GetFileName(dlg.m_strPath);
  return dlg.DoModal() == IDOK;
}

void CAddressBookDlg::OnNewAddress() {
  CAddressNewDlg dlg(this);
  if (RunOnSelected(dlg)) BuildTree();
}

void CAddressBookDlg::OnNewFolder() {
  CFolderNewDlg dlg(this);
  if (RunOnSelected(dlg)) BuildTree();
}

void CAddressBookDlg::OnProperties() {
  CAddressPropDlg dlg(this);
  if (RunOnSelected(dlg)) BuildTree();
}

void CAddressBookDlg::OnDelete() {
  HTREEITEM hItem = m_Tree.GetSelectedItem();
  if (!hItem || m_Tree.GetItemData(hItem) == 0) return;
  CString path = PathOf(hItem);
  CString name = CSystemConf::GetFileName(path);
  int image = 0, selected = 0;
  m_Tree.GetItemImage(hItem, image, selected);
  bool entry = image != 0;
  CString question = entry ? FormatString("[%s]を削除してもいいですか？", name.GetString())
                           : FormatString("[%s]はフォルダです。下層のデータが消えても良いですか？", name.GetString());
  if (MessageBox(question, kWarnCaption, MB_ICONWARNING | MB_OKCANCEL) != IDOK) return;
  BOOL ok = TRUE;
  if (entry) {
    try {
      CFile::Remove(path);
    } catch (const CFileException&) {
      ok = FALSE;
    }
  } else {
    ok = CSystemConf::DeleteFolderTree(path);
  }
  if (!ok) MessageBox(FormatString("[%s] は削除できません", name.GetString()), kErrCaption, MB_ICONERROR | MB_OK);
  BuildTree();
}

void CAddressBookDlg::OnKeydownTree(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* key = reinterpret_cast<NMTVKEYDOWN*>(pNMHDR);
  if (key->wVKey == VK_DELETE) OnDelete();
  *pResult = 0;
}
