#include "CTyphoonTabDlg.h"

#include <algorithm>

#include "CCommProc.h"
#include "CFileException.h"
#include "CStdioFile.h"
#include "CWaitCursor.h"
#include "CommMessages.h"
#include "FileSys.h"

BEGIN_MESSAGE_MAP(CTyphoonTabDlg, CCategoryPageDlg)
  ON_BN_CLICKED(CCategoryPageDlg::IDC_GET_LATEST, &CTyphoonTabDlg::OnGetLatest)
  ON_CBN_SELCHANGE(CTyphoonTabDlg::IDC_ENTRY, &CTyphoonTabDlg::OnSelchangeEntry)
  ON_BN_CLICKED(CTyphoonTabDlg::IDC_MAIL, &CTyphoonTabDlg::OnMail)
END_MESSAGE_MAP()

CTyphoonTabDlg::CTyphoonTabDlg(CWnd* pParent) : CCategoryPageDlg(IDD, pParent) {
  SetFetchMessages(UM_TYPHOON_STEP, UM_TYPHOON_PROGRESS);
}

void CTyphoonTabDlg::DoDataExchange(CDataExchange* pDX) {
  CCategoryPageDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PICTURE, m_Picture);
  DDX_Control(pDX, IDC_MAIL, m_MailButton);
  DDX_Control(pDX, IDC_ENTRY, m_EntryList);
  DDX_Control(pDX, IDC_BROWSER, m_Browser);
}

BOOL CTyphoonTabDlg::OnInitDialog() {
  CCategoryPageDlg::OnInitDialog();
  m_pGetButton = static_cast<CButton*>(GetDlgItem(IDC_GET_LATEST));
  m_pMailButton = &m_MailButton;
  CacheRead read(*this);  // the list and the entry it shows
  if (LoadTyphoonList()) ShowFromCache();
  return TRUE;
}

CString CTyphoonTabDlg::EntryFile(int entry, const char* ext) const {
  CString path;
  path.Format("%styphoon.%d.%s", m_SystemConf.GetModuleDir().GetString(), entry, ext);
  return path;
}

BOOL CTyphoonTabDlg::LoadTyphoonList() {
  m_EntryList.ResetContent();
  CString cache = m_SystemConf.GetModuleDir() + "typhoon.cache";
  if (!kv::FileExists(cache)) {
    m_MailButton.EnableWindow(FALSE);
    m_EntryList.EnableWindow(FALSE);
    return FALSE;
  }
  m_MailButton.EnableWindow(TRUE);
  m_EntryList.EnableWindow(TRUE);
  try {
    CStdioFile file(cache, CFile::modeRead | CFile::typeText);
    CString line;
    while (file.ReadString(line)) {
      int comma = line.Find(',');
      if (line.IsEmpty() || comma < 0) continue;
      // "index,発表無し": the value, a comma, the text shown.
      m_EntryList.AddString(line.Mid(comma + 1));
    }
  } catch (CFileException& e) {
    ShowFileError(e);
    return FALSE;
  }
  if (m_EntryList.GetCount() == 0) return FALSE;
  m_EntryList.SetCurSel(0);
  return TRUE;
}

void CTyphoonTabDlg::ShowFromCache() { ShowEntry(); }

BOOL CTyphoonTabDlg::ShowEntry() {
  CacheRead read(*this);  // one set of cache files
  m_SystemConf.LoadTyphoonTab();
  SetDlgItemText(IDC_DATE_LABEL, "");
  ShowLastUpdate(m_SystemConf.m_TyphoonTab.LastUpdate);
  int entry = m_EntryList.GetCurSel();
  m_MailButton.EnableWindow(TRUE);
  if (!m_Bitmap.Show(m_Picture, EntryFile(entry, "bmp"))) {
    // The picture and the browser keep what they showed.
    m_MailButton.EnableWindow(FALSE);
    return FALSE;
  }
  CString html = EntryFile(entry, "html");
  if (!kv::FileExists(html)) {
    m_MailButton.EnableWindow(FALSE);
    return FALSE;
  }
  m_Browser.Navigate(html);
  return TRUE;
}

void CTyphoonTabDlg::OnSelchangeEntry() { ShowFromCache(); }

void CTyphoonTabDlg::OnMail() {
  CString png = EntryFile(m_EntryList.GetCurSel(), "png");
  if (!kv::FileExists(png)) {
    m_MailButton.EnableWindow(FALSE);
    return;
  }
  // The mail dialog attaches typhoon.png; a copy that fails would send the
  // previous entry's map, so the mail waits for a good copy.
  if (!CopyFile(png, m_SystemConf.GetModuleDir() + "typhoon.png", FALSE)) {
    ShowError("データファイルエラー");
    return;
  }
  HandOverMail(7, "添付ファイル：typhoon.png\n");
}

void CTyphoonTabDlg::OnGetLatest() {
  // The frame's fetch, except that a good fetch reloads the list first and
  // shows the first entry only when there is one.
  CWaitCursor wait;
  SetDlgItemText(IDC_GET_LATEST, "WEB通信中");
  if (m_pGetButton) m_pGetButton->UpdateWindow();
  CCommProc proc;
  BOOL ok = proc.GetTyphoon(m_hWnd);
  SetDlgItemText(IDC_GET_LATEST, "最新状況 取得");
  if (ok) {
    CacheRead read(*this);  // the list and the entry it shows
    if (LoadTyphoonList()) ShowFromCache();
  } else {
    SetDlgItemText(IDC_DATE_LABEL, "データ取得日時");
    ShowError(proc.GetErrorMsg());
  }
}

void CTyphoonTabDlg::LayoutControls(int cx, int cy) {
  // The browser keeps its place and takes the room right and below; the
  // mail button stays at the right edge.
  if (!m_Browser.GetSafeHwnd() || !m_MailButton.GetSafeHwnd()) return;  // before the controls exist
  m_Browser.SetWindowPos(nullptr, 0, 0, std::max(0, cx - 502), std::max(0, cy - 138), SWP_NOZORDER | SWP_NOMOVE);
  m_MailButton.SetWindowPos(nullptr, cx - 100, 11, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

BOOL CTyphoonTabDlg::FormatProgress(WPARAM code, LPARAM value, CString& text) {
  CString frame;
  if (!CCategoryPageDlg::FormatProgress(code, value, frame)) return FALSE;
  text.Format("[%d-%d] %s", GetStep(), GetStepCount(), frame.GetString());
  return TRUE;
}

LRESULT CTyphoonTabDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == UM_HTTP_PROGRESS) {
    // A single request's progress, in the frame's own texts.
    CString text;
    if (CCategoryPageDlg::FormatProgress(wParam, lParam, text)) {
      SetDlgItemText(IDC_DATE_LABEL, text);
      UpdateWindow();
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
  return CCategoryPageDlg::WindowProc(message, wParam, lParam);
}
