#include "CSpasTabDlg.h"

#include "CCommProc.h"
#include "CommMessages.h"

namespace {
const char kSection[] = "SPAS_TAB";
}  // namespace

BEGIN_MESSAGE_MAP(CSpasTabDlg, CCategoryPageDlg)
  ON_BN_CLICKED(CCategoryPageDlg::IDC_GET_LATEST, &CSpasTabDlg::OnGetLatest)
  ON_CBN_SELCHANGE(CSpasTabDlg::IDC_MAP_LIST, &CSpasTabDlg::OnSelchangeMap)
  ON_BN_CLICKED(CSpasTabDlg::IDC_MAIL, &CSpasTabDlg::OnMail)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CSpasTabDlg::CSpasTabDlg(CWnd* pParent) : CCategoryPageDlg(IDD, pParent) { SetFetchMessages(UM_SPAS_STEP, UM_SPAS_PROGRESS); }

void CSpasTabDlg::DoDataExchange(CDataExchange* pDX) {
  CCategoryPageDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MAIL, m_MailButton);
  DDX_Control(pDX, IDC_MAP_LIST, m_MapList);
  DDX_Control(pDX, IDC_PICTURE, m_Picture);
}

BOOL CSpasTabDlg::OnInitDialog() {
  CCategoryPageDlg::OnInitDialog();
  m_pGetButton = static_cast<CButton*>(GetDlgItem(IDC_GET_LATEST));
  m_pMailButton = &m_MailButton;
  ShowFromCache();
  return TRUE;
}

void CSpasTabDlg::LoadMapList() {
  m_MapList.ResetContent();
  const CSystemConf::SpasTab& t = m_SystemConf.m_SpasTab;
  // A date the index page did not give is one blank (read back as empty).
  for (int i = 0; i < kMapCount; ++i) m_MapList.AddString(t.JWAdate[i].IsEmpty() ? CString(" ") : t.JWAdate[i]);
  m_MapList.SetCurSel(t.ComboIndex);
}

void CSpasTabDlg::ShowFromCache() {
  CacheRead read(*this);  // one set of cache files
  m_SystemConf.LoadSpasTab();
  LoadMapList();
  SetDlgItemText(IDC_DATE_LABEL, "");
  ShowLastUpdate(m_SystemConf.m_SpasTab.LastUpdate);
  DrawMap();
}

BOOL CSpasTabDlg::DrawMap() {
  int index = m_SystemConf.m_SpasTab.ComboIndex;
  BOOL shown = FALSE;
  if (index >= 0 && index < kMapCount) {
    CString path;
    path.Format("%sspas/spas%d.bmp", m_SystemConf.GetModuleDir().GetString(), index + 1);
    shown = m_Bitmap.Show(m_Picture, path);
  }
  if (m_MailButton.GetSafeHwnd()) m_MailButton.EnableWindow(shown);
  return shown;
}

void CSpasTabDlg::OnPaint() { DrawMap(); }

void CSpasTabDlg::OnSelchangeMap() {
  int pos = m_MapList.GetCurSel();
  CString value;
  value.Format("%d", pos);
  m_SystemConf.m_SpasTab.ComboIndex = pos;
  m_SystemConf.WriteIni(kSection, "ComboIndex", value);
  ShowFromCache();
}

void CSpasTabDlg::OnGetLatest() {
  RunFetch([this](CCommProc& proc) {
    BOOL ok = proc.GetSpas(m_hWnd);
    if (ok) {
      m_SystemConf.LoadSpasTab();
      LoadMapList();
    }
    return ok;
  });
}

void CSpasTabDlg::OnMail() { HandOverMail(6, "添付ファイル：spas1.bmp\n"); }

void CSpasTabDlg::LayoutControls(int cx, int) {
  if (!m_MailButton.GetSafeHwnd() || !m_MapList.GetSafeHwnd()) return;  // before the controls exist
  m_MailButton.SetWindowPos(nullptr, cx - 100, 11, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
  m_MapList.SetWindowPos(nullptr, cx - 205, 11, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

BOOL CSpasTabDlg::FormatProgress(WPARAM code, LPARAM value, CString& text) {
  if (code == 999) {
    text.Format("[ %d / %d ] %s byte 受信済み..", GetStep(), GetStepCount(), Thousands(value).GetString());
    return TRUE;
  }
  if (code <= 100) {
    text.Format("[ %d / %d ]  %d%% 済み..  %s / %s byte", GetStep(), GetStepCount(), (int)code,
                ReceivedText(code, value).GetString(), Thousands(value).GetString());
    return TRUE;
  }
  return FALSE;
}
