#include "CLiveUpdateDlg.h"

#include "CCommProc.h"
#include "CWaitCursor.h"
#include "CWinApp.h"
#include "CommMessages.h"
#include "ReleaseInfo.h"

namespace {

const char kCheckText[] = "最新バージョン確認";
const char kUpdateText[] = "最新バージョンに更新する";
const char kBusyText[] = "WEB通信中";
const char kErrCaption[] = "Update Err";

CString Thousands(long long value) {
  char number[32];
  snprintf(number, sizeof number, "%lld", value);
  CSystemConf::FormatThousands(number);
  return CString(number);
}

CString RunningVersion() {
  CString version;
  AfxLoadString(2, version);
  return version;
}

}  // namespace

BEGIN_MESSAGE_MAP(CLiveUpdateDlg, CDialog)
  ON_BN_CLICKED(CLiveUpdateDlg::IDC_CHECK, &CLiveUpdateDlg::OnCheckVersion)
  ON_BN_CLICKED(CLiveUpdateDlg::IDC_UPDATE, &CLiveUpdateDlg::OnUpdate)
END_MESSAGE_MAP()

CLiveUpdateDlg::CLiveUpdateDlg(CWnd* pParent) : CDialog(IDD, pParent), m_pOwner(pParent) {}

void CLiveUpdateDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CHECK, m_CheckButton);
  DDX_Control(pDX, IDC_UPDATE, m_UpdateButton);
}

BOOL CLiveUpdateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_SystemConf.LoadSystem();
  SetDlgItemText(IDC_VERSION, "Ver " + RunningVersion());
  ShowLastTry();
  SetDlgItemText(IDC_ARCHIVE, "");
  SetDlgItemText(IDC_PROGRESS, "");
  m_UpdateButton.EnableWindow(FALSE);
  ShowReleaseInfo();
  return TRUE;
}

void CLiveUpdateDlg::ShowLastTry() {
  const CString& stamp = m_SystemConf.m_System.LastUpdateTryDateTime;
  SetDlgItemText(IDC_LAST_TRY, stamp.IsEmpty() ? CString("未実行") : stamp);
}

void CLiveUpdateDlg::ShowReleaseInfo() {
  // The one reader of the file, shared with the version check and the
  // download, so all three agree on the version it names.
  ReleaseInfo info;
  info.Read(m_SystemConf.GetModuleDir() + "KV.Release.txt");
  SetDlgItemText(IDC_NOTES, info.m_strNotes);
  if (!info.m_strVersion.IsEmpty() && info.m_strVersion != RunningVersion()) {
    m_UpdateButton.EnableWindow(TRUE);
    SetDlgItemText(IDC_ARCHIVE, info.m_strArchiveName);
  } else {
    m_UpdateButton.EnableWindow(FALSE);
    SetDlgItemText(IDC_ARCHIVE, "");
  }
}

void CLiveUpdateDlg::OnCheckVersion() {
  CWaitCursor wait;
  m_CheckButton.SetWindowText(kBusyText);
  SetDlgItemText(IDC_NOTES, "");
  UpdateWindow();
  CCommProc proc;
  BOOL ok = proc.CheckLatestVersion(m_hWnd);
  m_CheckButton.SetWindowText(kCheckText);
  if (!ok) {
    MessageBox(proc.GetErrorMsg(), kErrCaption, MB_OK | MB_ICONERROR);
    return;
  }
  ShowReleaseInfo();
  m_SystemConf.LoadSystem();
  ShowLastTry();
}

void CLiveUpdateDlg::OnUpdate() {
  CWaitCursor wait;
  m_UpdateButton.SetWindowText(kBusyText);
  m_nPhase = kPhaseDownload;
  UpdateWindow();
  CCommProc proc;
  if (!proc.DownloadUpdate(m_hWnd, 1)) {
    SetDlgItemText(IDC_PROGRESS, "");
    m_UpdateButton.SetWindowText(kUpdateText);
    MessageBox(proc.GetErrorMsg(), kErrCaption, MB_OK | MB_ICONERROR);
    return;
  }
  m_nPhase = kPhasePages;
  // The walk over the site's download pages only counts the download there;
  // its result does not matter.
  proc.VisitDownloadPages(m_hWnd);
  SetDlgItemText(IDC_PROGRESS, "");
  m_UpdateButton.SetWindowText(kUpdateText);
  m_SystemConf.LoadSystem();
  ShowLastTry();
  MessageBox("Update準備完了しました\nKumovarを再起動してください", "Update Complete", MB_OK | MB_ICONWARNING);
  // The new version waits in Update/ for the next start: this dialog and
  // then the main window close, which ends the program.
  PostMessage(WM_CLOSE);
  CWnd* main = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
  if (!main) main = m_pOwner;
  if (main && main != this) main->PostMessage(WM_CLOSE);
}

BOOL CLiveUpdateDlg::FormatProgress(int phase, WPARAM wParam, LPARAM lParam, CString& text) {
  const char* stage = phase == kPhaseDownload ? "受信中" : "確認中";
  if (wParam == 999) {
    text = FormatString("%s %s byte 受信済み..", stage, Thousands((long long)lParam).GetString());
    return TRUE;
  }
  if (wParam <= 100) {
    long long total = (long long)lParam;
    long long received = wParam == 0 ? 0 : total * (long long)wParam / 100;
    text = FormatString("%s %d%% 済み..  %s / %s byte", stage, (int)wParam, Thousands(received).GetString(),
                        Thousands(total).GetString());
    return TRUE;
  }
  return FALSE;
}

LRESULT CLiveUpdateDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == UM_DOWNLOAD_PROGRESS) {
    CString text;
    if (FormatProgress(m_nPhase, wParam, lParam, text)) {
      SetDlgItemText(IDC_PROGRESS, text);
      if (CWnd* line = GetDlgItem(IDC_PROGRESS)) line->UpdateWindow();
    }
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
