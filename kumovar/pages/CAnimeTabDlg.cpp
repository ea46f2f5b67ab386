#include "CAnimeTabDlg.h"

#include "CCommProc.h"
#include "CStdioFile.h"
#include "CommMessages.h"

namespace {
const char kSection[] = "ANIME_TAB";

// The text between the first and the second comma of a list line; empty
// when the second comma is missing.
CString SecondField(const CString& line) {
  int first = line.Find(',');
  int second = line.Find(',', first + 1);
  return second < 0 ? CString() : line.Mid(first + 1, second - first - 1);
}
}  // namespace

BEGIN_MESSAGE_MAP(CAnimeTabDlg, CCategoryPageDlg)
  ON_BN_CLICKED(CCategoryPageDlg::IDC_GET_LATEST, &CAnimeTabDlg::OnGetLatest)
  ON_BN_CLICKED(CAnimeTabDlg::IDC_ANIME, &CAnimeTabDlg::OnAnimeStartStop)
  ON_WM_TIMER()
  ON_CBN_SELCHANGE(CAnimeTabDlg::IDC_TIME, &CAnimeTabDlg::OnSelchangeTime)
  ON_BN_CLICKED(CAnimeTabDlg::IDC_DETAIL, &CAnimeTabDlg::OnDetail)
END_MESSAGE_MAP()

CAnimeTabDlg::CAnimeTabDlg(CWnd* pParent) : CCategoryPageDlg(IDD, pParent) {
  SetFetchMessages(UM_ANIME_STEP, UM_ANIME_PROGRESS);
}

void CAnimeTabDlg::DoDataExchange(CDataExchange* pDX) {
  CCategoryPageDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DETAIL, m_DetailButton);
  DDX_Control(pDX, IDC_TIME, m_TimeCombo);
  DDX_Control(pDX, IDC_ANIME, m_AnimeButton);
  DDX_Control(pDX, IDC_GET_LATEST, m_GetButton);
  DDX_Control(pDX, IDC_AREA, m_AreaCombo);
  DDX_Control(pDX, IDC_PICTURE, m_Picture);
}

BOOL CAnimeTabDlg::OnInitDialog() {
  CCategoryPageDlg::OnInitDialog();
  m_SystemConf.LoadAnimeTab();
  LoadAreaCombo();
  m_AreaCombo.SetCurSel(m_SystemConf.m_AnimeTab.ComboIndex);
  LoadTimeCombo();
  ShowLastUpdateLabel();
  // A refresh during an animation ends it here: the timer goes and the
  // buttons it disabled come back.
  StopAnimation();
  SetDlgItemText(IDC_ANIME_INDEX, "");
  return TRUE;
}

void CAnimeTabDlg::ShowFromCache() {
  CacheRead read(*this);  // one set of cache files
  LoadTimeCombo();
  ShowLastUpdateLabel();
}

void CAnimeTabDlg::LoadAreaCombo() {
  m_AreaCombo.ResetContent();
  try {
    CStdioFile file(m_SystemConf.GetModuleDir() + "AnimeCmb1.cache", CFile::modeRead | CFile::typeText);
    CString line;
    while (file.ReadString(line))
      if (line.Find(',') >= 0) m_AreaCombo.AddString(SecondField(line));
  } catch (CFileException&) {
    // Without the region list the combo stays empty.
  }
  for (int i = 0; i < m_AreaCombo.GetCount(); ++i) m_AreaCombo.SetItemData(i, (DWORD_PTR)i);
}

BOOL CAnimeTabDlg::LoadTimeCombo() {
  const BOOL detail = IsDetail();
  m_DetailButton.SetWindowText(detail ? "詳細" : "通常");
  m_TimeCombo.ResetContent();
  m_nObserved = 0;
  // Forecast rows name their step after the newest observed time; the rows
  // before the first of them are the observed frames, oldest first.
  const CString forecastSuffix = detail ? "分後" : "時間後";
  bool forecast = false;
  try {
    CStdioFile file(m_SystemConf.GetModuleDir() + (detail ? "AnimeCmb2s.cache" : "AnimeCmb2.cache"),
                    CFile::modeRead | CFile::typeText);
    CString line;
    while (file.ReadString(line)) {
      if (line.Find(',') < 0) continue;
      CString text = SecondField(line);
      if (!forecast && text.Right(forecastSuffix.GetLength()) == forecastSuffix) forecast = true;
      if (!forecast) ++m_nObserved;
      m_TimeCombo.AddString(text);
    }
  } catch (CFileException&) {
    // A missing list is an empty one.
  }
  if (m_TimeCombo.GetCount() == 0) {
    m_AnimeButton.EnableWindow(FALSE);
    return FALSE;
  }
  m_AnimeButton.EnableWindow(TRUE);
  for (int i = 0; i < m_TimeCombo.GetCount(); ++i) m_TimeCombo.SetItemData(i, (DWORD_PTR)i);
  // The newest observed frame: its row is the last observed one, since the
  // frames are numbered in list order (row p is frame p + 1) also when fewer
  // were found than the form has. Without an observed frame, the first one.
  const int newest = m_nObserved > 0 ? m_nObserved : 1;
  m_TimeCombo.SetCurSel(newest - 1);
  ShowFrame(newest);
  return TRUE;
}

BOOL CAnimeTabDlg::ShowFrame(int frame) {
  CString name;
  name.Format("%s%02d.bmp", IsDetail() ? "/animes/" : "/anime/", frame);
  CString dir = m_SystemConf.GetModuleDir();
  if (dir.Right(1) == "/") dir = dir.Left(dir.GetLength() - 1);
  if (!m_Bitmap.Show(m_Picture, dir + name)) {
    SetDlgItemText(IDC_ANIME_INDEX, "");
    m_Picture.ShowWindow(SW_HIDE);
    return FALSE;
  }
  m_Picture.ShowWindow(SW_SHOW);
  m_Picture.Invalidate();
  CString label;
  label.Format("%s[%02d]", frame > m_nObserved ? "予測" : "", frame);
  SetDlgItemText(IDC_ANIME_INDEX, label);
  m_TimeCombo.SetCurSel(frame - 1);
  return TRUE;
}

void CAnimeTabDlg::OnSelchangeTime() { ShowFrame(m_TimeCombo.GetCurSel() + 1); }

void CAnimeTabDlg::OnDetail() {
  m_SystemConf.m_AnimeTab.Detail = IsDetail() ? 0 : 1;
  CString value;
  value.Format("%d", m_SystemConf.m_AnimeTab.Detail);
  m_SystemConf.WriteIni(kSection, "Detail", value);
  LoadTimeCombo();
}

void CAnimeTabDlg::OnGetLatest() {
  m_SystemConf.m_AnimeTab.ComboIndex = m_AreaCombo.GetCurSel();
  CString value;
  value.Format("%d", m_SystemConf.m_AnimeTab.ComboIndex);
  m_SystemConf.WriteIni(kSection, "ComboIndex", value);
  RunFetch([this](CCommProc& proc) { return proc.GetAnime(m_hWnd); });
}

void CAnimeTabDlg::ShowLastUpdateLabel() {
  m_SystemConf.LoadAnimeTab();
  const CString& stamp = m_SystemConf.m_AnimeTab.LastUpdate;
  SetDlgItemText(IDC_DATE_LABEL, stamp.IsEmpty() ? CString() : "データ取得日時　" + CSystemConf::StampToDisplay(stamp));
}

void CAnimeTabDlg::OnAnimeStartStop() {
  if (m_nAnime != 0) {
    StopAnimation();
    return;
  }
  m_nAnime = 1;
  m_nAnimeCounter = 1;
  m_AnimeButton.SetWindowText("アニメ中止");
  m_GetButton.EnableWindow(FALSE);
  m_DetailButton.EnableWindow(FALSE);
  SetTimer(kAnimeTimer, kFrameMs);
}

void CAnimeTabDlg::StopAnimation() {
  m_nAnime = 0;
  KillTimer(kAnimeTimer);
  m_AnimeButton.SetWindowText("アニメ開始");
  m_GetButton.EnableWindow(TRUE);
  m_DetailButton.EnableWindow(TRUE);
}

void CAnimeTabDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kAnimeTimer) {
    CCategoryPageDlg::OnTimer(nIDEvent);
    return;
  }
  // One-shot: each frame arms the next.
  KillTimer(kAnimeTimer);
  if (m_nAnime == 0) return;
  ShowFrame(m_nAnimeCounter);
  if (++m_nAnimeCounter > FrameCount()) {
    StopAnimation();
    m_nAnimeCounter = 1;
  } else {
    SetTimer(kAnimeTimer, kFrameMs);
  }
}

BOOL CAnimeTabDlg::FormatProgress(WPARAM code, LPARAM value, CString& text) {
  if (code == 999) {
    text.Format("[%d/%d]%s byte 受信済み..", GetStep(), FrameCount(), Thousands(value).GetString());
    return TRUE;
  }
  if (code <= 100) {
    text.Format("[%d/%d] %d%% 済み.. %s / %s byte", GetStep(), FrameCount(), (int)code,
                ReceivedText(code, value).GetString(), Thousands(value).GetString());
    return TRUE;
  }
  return FALSE;
}
