#include "CMailSendDlg.h"

#include <cstring>
#include <ctime>
#include <string>

#include "AfxMessagePos.h"
#include "AfxPopupMenu.h"
#include "CAddressSelectDlg.h"
#include "CHeaderCtrl.h"
#include "CIMime.h"
#include "CIPop3.h"
#include "CISmtp.h"
#include "CMailHeader.h"
#include "CMailSendDlgBody.h"
#include "CWaitCursor.h"
#include "Clock.h"
#include "FileSys.h"

namespace {

const char kErrCaption[] = "Kumovar MailSend Err";
const char kOkCaption[] = "Kumovar MailSend OK";
const char kAddressHeading[] = "メールアドレス";
const char kNameHeading[] = "表示名";
const char kRefusedAddress[] = "メールアドレスに使用できない文字が含まれているため、次のあて先を追加しませんでした";

// A header value from the settings on one line: a line break would start a
// header of its own.
CString OneLine(CString value) {
  value.Replace('\r', ' ');
  value.Replace('\n', ' ');
  return value;
}

CString Thousands(long value) {
  char number[32];
  snprintf(number, sizeof number, "%ld", value);
  CSystemConf::FormatThousands(number);
  return CString(number);
}

}  // namespace

BEGIN_MESSAGE_MAP(CMailSendDlg, CDialog)
  ON_BN_CLICKED(CMailSendDlg::IDC_ADDRESS_BOOK, &CMailSendDlg::OnAddressBook)
  ON_BN_CLICKED(CMailSendDlg::IDC_ADD, &CMailSendDlg::OnAdd)
  ON_NOTIFY(NM_RCLICK, CMailSendDlg::IDC_LIST, &CMailSendDlg::OnRclickList)
  ON_COMMAND(CMailSendDlg::ID_DELETE, &CMailSendDlg::OnDelete)
  ON_NOTIFY(LVN_KEYDOWN, CMailSendDlg::IDC_LIST, &CMailSendDlg::OnKeydownList)
  ON_NOTIFY(LVN_COLUMNCLICK, CMailSendDlg::IDC_LIST, &CMailSendDlg::OnColumnClick)
END_MESSAGE_MAP()

CMailSendDlg::CMailSendDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CMailSendDlg::~CMailSendDlg() { m_Menu.DestroyMenu(); }

bool CMailSendDlg::IsUsableAddress(const CString& address) {
  if (address.IsEmpty()) return false;
  for (int i = 0; i < address.GetLength(); ++i) {
    unsigned char c = (unsigned char)address.GetAt(i);
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

void CMailSendDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LIST, m_List);
}

BOOL CMailSendDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(CMailSendDlgBody::Caption(m_nCategory));
  m_List.DeleteAllItems();
  m_nAddressColumn = m_List.InsertColumn(0, kAddressHeading, LVCFMT_LEFT, 400);
  m_nNameColumn = m_List.InsertColumn(1, kNameHeading, LVCFMT_LEFT, 200);
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  if (m_Menu.LoadMenu(IDR_POPUP)) m_pPopup = m_Menu.GetSubMenu(0);
  SetDlgItemText(IDC_STATUS, "");
  return TRUE;
}

int CMailSendDlg::FindAddress(const CString& address) const {
  for (int i = 0; i < m_List.GetItemCount(); ++i)
    if (m_List.GetItemText(i, 0) == address) return i;
  return -1;
}

void CMailSendDlg::OnAdd() {
  CString address;
  GetDlgItemText(IDC_ADDRESS, address);
  SetDlgItemText(IDC_ADDRESS, "");
  if (!IsUsableAddress(address) || FindAddress(address) >= 0) return;
  int row = m_List.GetItemCount();
  row = m_List.InsertItem(row, address);
  m_List.SetItemText(row, 1, "");
  m_List.SetItemData(row, (DWORD_PTR)row);
}

void CMailSendDlg::OnAddressBook() {
  CAddressSelectDlg picker(this);
  picker.DoModal();
  // Each picked row goes where the one before it went, so the picked rows
  // end up below the existing ones in the reverse of the picker's order.
  // An entry whose address holds a control character (a line break would
  // end the SMTP command early) is not added; the user is told which.
  int position = -1;
  CString refused;
  for (size_t i = 0; i < picker.m_addresses.size() && i < picker.m_names.size(); ++i) {
    const CString& address = picker.m_addresses[i];
    if (!IsUsableAddress(address)) {
      if (!address.IsEmpty()) refused += "\n" + picker.m_names[i];
      continue;
    }
    if (FindAddress(address) >= 0) continue;
    if (position < 0) position = m_List.GetItemCount();
    int row = m_List.InsertItem(position, address);
    m_List.SetItemText(row, 1, picker.m_names[i]);
    position = row;
  }
  if (!refused.IsEmpty())
    MessageBox(CString(kRefusedAddress) + refused, kErrCaption, MB_ICONERROR | MB_OK);
}

void CMailSendDlg::OnRclickList(NMHDR*, LRESULT* pResult) {
  DWORD pos = GetMessagePos();
  POINT pt{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
  POINT client = pt;
  m_List.ScreenToClient(&client);
  if (m_List.HitTest(client) < 0 || !m_pPopup) {
    *pResult = 1;
    return;
  }
  m_pPopup->EnableMenuItem(ID_PROPERTIES, MF_BYCOMMAND | MF_GRAYED);
  AfxTrackPopupMenu(m_pPopup, TPM_LEFTALIGN | TPM_LEFTBUTTON, pt.x, pt.y, this);
  *pResult = 0;
}

void CMailSendDlg::OnDelete() {
  int row = m_List.GetNextItem(-1, LVNI_SELECTED);
  if (row >= 0) m_List.DeleteItem(row);
}

void CMailSendDlg::OnKeydownList(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* key = reinterpret_cast<NMLVKEYDOWN*>(pNMHDR);
  if (key->wVKey == VK_DELETE) OnDelete();
  *pResult = 0;
}

void CMailSendDlg::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  int column = nm->iSubItem;
  if (column != m_nSortColumn) m_bNextDescending = false;
  m_nSortColumn = column;
  const char* mark = m_bNextDescending ? " ▼" : " ▲";
  CString address = kAddressHeading, name = kNameHeading;
  (column == 0 ? address : name) += mark;
  if (CHeaderCtrl* header = m_List.GetHeaderCtrl()) {
    for (int i = 0; i < 2; ++i) {
      CString text = i == 0 ? address : name;
      HDITEM item{};
      item.mask = HDI_TEXT;
      item.pszText = const_cast<char*>(text.GetString());
      header->SetItem(i, &item);
    }
  }
  NumberItems();
  m_List.SortItems(&CMailSendDlg::CompareItems, (DWORD_PTR)this);
  m_bNextDescending = !m_bNextDescending;
  *pResult = 0;
}

void CMailSendDlg::NumberItems() {
  for (int i = 0; i < m_List.GetItemCount(); ++i) m_List.SetItemData(i, (DWORD_PTR)i);
}

int CMailSendDlg::CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort) {
  auto* self = reinterpret_cast<CMailSendDlg*>(lParamSort);
  if (self->m_bNextDescending) std::swap(lParam1, lParam2);
  CString a = self->m_List.GetItemText((int)lParam1, self->m_nSortColumn);
  CString b = self->m_List.GetItemText((int)lParam2, self->m_nSortColumn);
  // Byte by byte as unsigned characters: no locale, no case folding.
  return std::strcmp(a.GetString(), b.GetString());
}

LRESULT CMailSendDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == UM_MAIL_PROGRESS) {
    long code = (long)(int)wParam;
    CString text;
    bool repaint = true;
    if (code == 999) {
      text.Format("%s byte 送信済み..", Thousands((long)lParam).GetString());
    } else if (code == 901) {
      text = "送信開始";
    } else if (code == 902) {
      text = "送信終了";
    } else if (code >= 0 && code <= 100) {
      CString done = code == 0 ? CString("0") : Thousands((long)((long long)code * (long long)lParam / 100));
      text.Format("%ld%% 済み..  %s / %s byte", code, done.GetString(), Thousands((long)lParam).GetString());
    } else {
      repaint = false;
    }
    if (repaint) {
      SetDlgItemText(IDC_STATUS, text);
      if (code == 999 || (code >= 0 && code <= 100)) UpdateWindow();
    }
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CMailSendDlg::LogInFirst() {
  const CSystemConf::MailServer& m = m_Conf.m_MailServer;
  CString folder = m_Conf.GetModuleDir();
  CIPop3 pop;
  pop.SetAuto(1, 1, 0);
  pop.SetResBuffer(1);
  pop.SetResFile(folder + "Pop3.res", 0);
  DeleteFile(folder + "Pop3.log");
  pop.OutputLog(3, folder + "Pop3.log");
  pop.SetServer(m.MailServerName, kPop3Port);
  pop.SetUser(m.MailUserId, m.MailPasswd);
  int ok = pop.ConnectPop3();
  if (ok == 1) ok = pop.AttestPop3();
  // The log-in is all the mail server looks at: the connection goes before
  // the mail is sent, so neither the socket nor the server's session stays
  // open behind it (the object's end would close neither).
  pop.Cutoff();
  return ok != 0;
}

void CMailSendDlg::OnOK() {
  if (m_List.GetItemCount() == 0) {
    MessageBox("あて先メールアドレスが設定されていません", kErrCaption, MB_ICONERROR | MB_OK);
    return;
  }
  CWaitCursor wait;
  m_Conf.LoadMailServer();
  const CSystemConf::MailServer& m = m_Conf.m_MailServer;
  CString folder = m_Conf.GetModuleDir();
  CWnd* sendButton = GetDlgItem(IDOK);
  if (sendButton) sendButton->SetWindowText("送信中");
  auto restoreButton = [sendButton] {
    if (sendButton) sendButton->SetWindowText("送信");
  };

  if (m.PopAfterFlag == "1" && !LogInFirst()) {
    restoreButton();
    MessageBox("POP after SMTPに失敗しました", kErrCaption, MB_ICONERROR | MB_OK);
    return;
  }

  CISmtp smtp;
  CIMime mime;
  smtp.SetServer(m.MailServerName, kSmtpPort);
  smtp.SetSendMessage(m_hWnd, 0, UM_MAIL_PROGRESS);
  smtp.SetFromUser(OneLine(m.MailAddress));
  smtp.OutputLog(3, folder + "Cablo.log");
  DeleteFile(folder + "Cablo.log");
  smtp.ClearToUser();

  mime.AddMimeHeader("From", FormatString("<%s>", OneLine(m.MailAddress).GetString()));
  for (int i = 0; i < m_List.GetItemCount(); ++i) {
    CString to = m_List.GetItemText(i, 0);
    smtp.SetToUser(to);
    mime.AddMimeHeader("To", FormatString("<%s>", to.GetString()));
  }
  mime.AddMimeHeader("Subject", CMailHeader::Subject(OneLine(m.MailSubject)));
  mime.AddMimeHeader("Date", CMailHeader::Date(kv::Clock().Now()));

  int datumMode = 0;
  if (m_nCategory == CMailSendDlgBody::kTide) {
    m_Conf.LoadCyosekiTab();
    datumMode = m_Conf.m_CyosekiTab.ComboIndex2;
  }
  CString body, error;
  if (!CMailSendDlgBody::Compose(m_nCategory, m_nTabIndex, m_strTitle, folder, datumMode, body, error)) {
    MessageBox(error, kErrCaption, MB_ICONERROR | MB_OK);
    restoreButton();
    return;
  }
  CString picture, type;
  if (CMailSendDlgBody::Attachment(m_nCategory, folder, picture, type)) mime.AddMimePart(picture, type, 1, 0);

  CString message = folder + "MailMime.txt";
  DeleteFile(message);
  // The cache lines end in line feeds; a mail's lines end in CR LF.
  mime.EncodeMimeData(CMailSendDlgBody::ToCrLf(body), message, 1);
  if (smtp.SendMail(message) == 1) {
    restoreButton();
    MessageBox("メールの送信に成功しました", kOkCaption, MB_ICONINFORMATION | MB_OK);
    EndDialog(IDOK);
    return;
  }
  restoreButton();
  MessageBox("メールの送信に失敗しました", kErrCaption, MB_ICONERROR | MB_OK);
}
