// The mail send dialog: a page mails what it shows. The user collects
// recipients (typed, or picked from the address book), and "送信" composes
// one mail from the category's cache files (or attaches its picture) and
// sends it: an optional POP3 log-in first (POP before SMTP), then the MIME
// message through SMTP, with the progress in a status line while the send
// blocks.
#pragma once
#include <memory>

#include "CDialog.h"
#include "CListCtrl.h"
#include "CMenu.h"
#include "CSystemConf.h"

class CMailSendDlg : public CDialog {
 public:
  enum { IDD = 250 };
  enum : int {
    IDC_ADDRESS = 1010,
    IDC_ADD = 1006,
    IDC_LIST = 1008,
    IDC_STATUS = 1050,
    IDC_ADDRESS_BOOK = 1004,
    IDC_HISTORY = 1034,
    IDR_POPUP = 248,
    ID_PROPERTIES = 249,
    ID_DELETE = 104,
  };
  // Progress notices of the SMTP client.
  static constexpr UINT UM_MAIL_PROGRESS = 1749;
  // The servers' fixed ports.
  static constexpr unsigned int kSmtpPort = 25;
  static constexpr unsigned int kPop3Port = 110;

  explicit CMailSendDlg(CWnd* pParent = nullptr);
  ~CMailSendDlg() override;

  // Set by the calling page before DoModal.
  int m_nCategory = 0;
  CString m_strTitle;
  int m_nTabIndex = 0;

  // Column and direction of the last sort.
  int m_nSortColumn = -1;
  bool m_bNextDescending = false;

  // Whether a text can be a recipient: not empty, and without a line break
  // or another control character that would end an SMTP command or a mail
  // header early.
  static bool IsUsableAddress(const CString& address);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnAdd();
  void OnAddressBook();
  void OnDelete();
  void OnRclickList(NMHDR* pNMHDR, LRESULT* pResult);
  void OnKeydownList(NMHDR* pNMHDR, LRESULT* pResult);
  void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  // Sets each row's item data to its position, before a sort.
  void NumberItems();
  static int CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
  DECLARE_MESSAGE_MAP()

 private:
  // The row whose column 0 is exactly this address, or -1.
  int FindAddress(const CString& address) const;
  // POP before SMTP; FALSE when the log-in failed (reported).
  BOOL LogInFirst();

  CListCtrl m_List;
  CSystemConf m_Conf;
  CMenu m_Menu;
  CMenu* m_pPopup = nullptr;
  int m_nAddressColumn = -1;
  int m_nNameColumn = -1;
};
