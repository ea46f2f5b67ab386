#include "CCyouipicTabDlg.h"

#include "CCommProc.h"
#include "CFileException.h"
#include "CStdioFile.h"
#include "CWaitCursor.h"
#include "CommMessages.h"
#include "FileSys.h"

namespace {

const char kSection[] = "CYOUIPIC_TAB";
// The graph operation sends four requests, whatever its step count says.
constexpr int kRequests = 4;

CString Nn(const char* stem, int tab) {
  CString key;
  key.Format("%s%02d", stem, tab);
  return key;
}

}  // namespace

BEGIN_MESSAGE_MAP(CCyouipicTabDlg, CCategoryPageDlg)
  ON_BN_CLICKED(CCategoryPageDlg::IDC_GET_LATEST, &CCyouipicTabDlg::OnGetLatest)
  ON_NOTIFY(TCN_SELCHANGE, CCategoryPageDlg::IDC_PAGE_TAB, &CCyouipicTabDlg::OnSelchangeTab)
  ON_BN_CLICKED(CCyouipicTabDlg::IDC_THREE_DAYS, &CCyouipicTabDlg::OnThreeDays)
  ON_BN_CLICKED(CCyouipicTabDlg::IDC_YESTERDAY, &CCyouipicTabDlg::OnYesterday)
  ON_BN_CLICKED(CCyouipicTabDlg::IDC_TODAY, &CCyouipicTabDlg::OnToday)
  ON_BN_CLICKED(CCyouipicTabDlg::IDC_TOMORROW, &CCyouipicTabDlg::OnTomorrow)
END_MESSAGE_MAP()

CCyouipicTabDlg::CCyouipicTabDlg(CWnd* pParent) : CCategoryPageDlg(IDD, pParent) {
  SetFetchMessages(UM_CYOUIPIC_STEP, UM_CYOUIPIC_PROGRESS);
}

void CCyouipicTabDlg::DoDataExchange(CDataExchange* pDX) {
  CCategoryPageDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PAGE_TAB, m_TabCtrl);
  DDX_Control(pDX, IDC_POINT, m_PointCombo);
  for (int v = 0; v < kViews; ++v) DDX_Control(pDX, IDC_THREE_DAYS + v, m_ViewButtons[v]);
  DDX_Control(pDX, IDC_PICTURE, m_Picture);
}

// ---- start-up --------------------------------------------------------------------

BOOL CCyouipicTabDlg::OnInitDialog() {
  CCategoryPageDlg::OnInitDialog();
  m_SystemConf.LoadCyouipicTab();
  CSystemConf::CyouipicTab& t = m_SystemConf.m_CyouipicTab;
  for (int tab = 0; tab < t.GetTabCount(); ++tab) SetTabLabel(tab, FALSE);
  // The operation fetches the tab SelectedTabIndex: it is one of the tabs
  // shown, so that what is fetched is what is shown.
  const int selected = CheckedTab(t.GetSelectedTabIndex());
  if (selected != t.SelectedTabIndex) {
    t.SelectedTabIndex = selected;
    m_SystemConf.WriteIni(kSection, "SelectedTabIndex", FormatString("%d", selected));
  }
  m_TabCtrl.SetCurSel(selected);
  LoadPointList();
  m_nView = kViewToday;
  OnToday();
  ShowFromCache();
  return TRUE;
}

void CCyouipicTabDlg::LoadPointList() {
  m_PointCombo.ResetContent();
  try {
    CStdioFile file(m_SystemConf.GetModuleDir() + "CyouipicCmb1.cache", CFile::modeRead | CFile::typeText);
    CString line;
    while (file.ReadString(line)) {
      int first = line.Find(',');
      if (first < 0) continue;
      // "number,name,code": the name lies between the first and second comma.
      int second = line.Find(',', first + 1);
      m_PointCombo.AddString(second < 0 ? CString() : line.Mid(first + 1, second - first - 1));
    }
  } catch (CFileException&) {
    // A missing or unreadable list leaves the list as filled so far.
  }
  for (int i = 0; i < m_PointCombo.GetCount(); ++i) m_PointCombo.SetItemData(i, (DWORD_PTR)i);
}

void CCyouipicTabDlg::SetTabLabel(int tab, BOOL replace) {
  if (tab < 0 || tab >= CSystemConf::kTabRecords) return;
  const CString name = TabLabel(tab);
  if (!replace) {
    m_TabCtrl.InsertItem(tab, name);
    return;
  }
  SetTabText(tab, name);
}

BOOL CCyouipicTabDlg::HasData(int tab) const {
  for (int view = 0; view < kViews; ++view)
    if (kv::PathExists(PicturePath(tab, view))) return TRUE;
  return FALSE;
}

// The point whose graphs the tab shows; its chosen point while it has none.
CString CCyouipicTabDlg::TabLabel(int tab) {
  const CSystemConf::CyouipicTab& t = m_SystemConf.m_CyouipicTab;
  return HasData(tab) ? DataPlace(kSection, tab, {t.Combo1Value[tab]})[0] : t.Combo1Value[tab];
}

CString CCyouipicTabDlg::PicturePath(int tab, int view) const {
  CString path;
  path.Format("%scyouipic/%02d_%d.bmp", m_SystemConf.GetModuleDir().GetString(), tab, view);
  return path;
}

// ---- the display ------------------------------------------------------------------------

void CCyouipicTabDlg::ShowFromCache() { RebuildFromCache(); }

BOOL CCyouipicTabDlg::RebuildFromCache() {
  CacheRead read(*this);  // one set of cache files
  m_SystemConf.LoadCyouipicTab();
  const CSystemConf::CyouipicTab& t = m_SystemConf.m_CyouipicTab;
  const int tab = CheckedTab(t.GetSelectedTabIndex());
  SetTabLabel(tab, TRUE);
  m_PointCombo.SetCurSel(t.Combo1Index[tab]);
  SetDlgItemText(IDC_DATE_LABEL, "");
  ShowLastUpdate(t.LastUpdate[tab]);

  const CString path = PicturePath(tab, m_nView);
  CBitmap picture;
  if (!kv::PathExists(path) || !picture.LoadFromFile(path)) {
    m_Picture.ShowWindow(SW_HIDE);
    return FALSE;
  }
  m_Picture.ShowWindow(SW_SHOW);
  // The new picture replaces (and so releases) the one shown before.
  m_Bitmap = picture;
  m_Picture.SetPixmap(m_Bitmap.GetPixmap());
  return TRUE;
}

void CCyouipicTabDlg::ShowView(int view) {
  for (CButton& b : m_ViewButtons) b.SetState(FALSE);
  m_nView = view;
  m_ViewButtons[view].SetState(TRUE);
  ShowFromCache();
}

void CCyouipicTabDlg::OnSelchangeTab(NMHDR*, LRESULT* pResult) {
  CSystemConf::CyouipicTab& t = m_SystemConf.m_CyouipicTab;
  t.SelectedTabIndex = CheckedTab(m_TabCtrl.GetCurSel());
  CString value;
  value.Format("%d", t.SelectedTabIndex);
  m_SystemConf.WriteIni(kSection, "SelectedTabIndex", value);
  ShowFromCache();
  *pResult = 0;
}

// ---- fetching -------------------------------------------------------------------------------

void CCyouipicTabDlg::OnGetLatest() {
  CWaitCursor wait;
  CSystemConf::CyouipicTab& t = m_SystemConf.m_CyouipicTab;
  const int tab = CheckedTab(t.GetSelectedTabIndex());
  const int index = m_PointCombo.GetCurSel();
  // The chosen point is stored for the fetch; until a fetch of it succeeds,
  // the tab goes on naming the point whose graphs it shows.
  if (HasData(tab)) KeepDataPlace(kSection, tab, {t.Combo1Value[tab]});
  CString name, value;
  if (index >= 0) m_PointCombo.GetLBText(index, name);
  t.Combo1Index[tab] = index;
  value.Format("%d", index);
  m_SystemConf.WriteIni(kSection, Nn("Combo1Index", tab), value);
  t.Combo1Value[tab] = name;
  m_SystemConf.WriteIni(kSection, Nn("Combo1Value", tab), name);
  SetTabLabel(tab, TRUE);

  SetDlgItemText(IDC_GET_LATEST, "WEB通信中");
  if (CWnd* b = GetDlgItem(IDC_GET_LATEST)) b->UpdateWindow();
  CCommProc proc;
  const BOOL ok = proc.GetCyouipic(m_hWnd);
  SetDlgItemText(IDC_GET_LATEST, "最新状況 取得");
  if (ok) {
    ForgetDataPlace(kSection, tab);
    ShowFromCache();
  } else {
    // This page leaves its date label empty after a failure.
    SetDlgItemText(IDC_DATE_LABEL, "");
    ShowError(proc.GetErrorMsg());
  }
}

BOOL CCyouipicTabDlg::FormatProgress(WPARAM code, LPARAM value, CString& text) {
  const int request = GetStep();
  if (code == 999) {
    text.Format("[%d/%d]%s byte 受信済み..", request, kRequests, Thousands(value).GetString());
    return TRUE;
  }
  if (code <= 100) {
    text.Format("[%d/%d] %d%% 済み.. %s / %s byte", request, kRequests, (int)code, ReceivedText(code, value).GetString(),
                Thousands(value).GetString());
    return TRUE;
  }
  return FALSE;
}

// ---- layout ---------------------------------------------------------------------------------------

void CCyouipicTabDlg::LayoutControls(int cx, int cy) {
  m_TabCtrl.SetWindowPos(nullptr, 12, 12, cx - 24, cy - 12, SWP_NOZORDER);
}
