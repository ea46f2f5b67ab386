#include "CCategoryConfDlg.h"

#include "CCategoryPageDlg.h"
#include "CWaitCursor.h"

namespace {

const char* const kTabCountTexts[CCategoryConfDlg::kTabCountItems] = {"１", "２", "３", "４", "５",
                                                                      "６", "７", "８", "９", "10"};
const char* const kGetAreaText = "エリア情報 取得";
const char* const kBusyText = "WEB通信中";
const char* const kNoteText = "※これらの設定は次回起動時から有効になります";
const char* const kErrorCaption = "Kumovar Err";

}  // namespace

BEGIN_MESSAGE_MAP(CCategoryConfDlg, CDialog)
ON_BN_CLICKED(1004, &CCategoryConfDlg::OnGetAreaList)
END_MESSAGE_MAP()

CCategoryConfDlg::CCategoryConfDlg(UINT nIDTemplate, const Category& category, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_Category(category) {}

void CCategoryConfDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TAB_COUNT, m_TabCountCombo);
}

BOOL CCategoryConfDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The templates carry no list data, so the ten counts are added here.
  if (m_TabCountCombo.GetCount() == 0)
    for (const char* text : kTabCountTexts) m_TabCountCombo.AddString(text);
  (m_SystemConf.*m_Category.load)();
  // A stored count outside 1 to 10 shows as the count the page uses.
  m_TabCountCombo.SetCurSel(CSystemConf::CheckedTabCount(m_Category.tabCount(m_SystemConf)) - 1);
  return TRUE;
}

void CCategoryConfDlg::OnOK() {
  int sel = m_TabCountCombo.GetCurSel();
  // Without a selection nothing is written, so no count outside 1 to 10 is
  // stored.
  if (sel >= 0 && sel < kTabCountItems) {
    m_Category.tabCount(m_SystemConf) = sel + 1;
    CString value;
    value.Format("%d", sel + 1);
    m_SystemConf.WriteIni(m_Category.section, "TabCount", value);
  }
  CDialog::OnOK();
}

void CCategoryConfDlg::OnGetAreaList() {
  CWaitCursor wait;
  SetDlgItemText(IDC_GET_AREA, kBusyText);
  // The window takes no input while the walk runs; the disabled button says so.
  if (CWnd* button = GetDlgItem(IDC_GET_AREA)) {
    button->EnableWindow(FALSE);
    button->UpdateWindow();
  }
  CCommProc proc;
  BOOL ok = (proc.*m_Category.getAreaList)(GetSafeHwnd());
  if (CWnd* button = GetDlgItem(IDC_GET_AREA)) button->EnableWindow(TRUE);
  SetDlgItemText(IDC_GET_AREA, kGetAreaText);
  if (ok) {
    SetDlgItemText(IDC_NOTE, kNoteText);
  } else {
    SetDlgItemText(IDC_NOTE, "");
    MessageBox(proc.GetErrorMsg(), kErrorCaption, MB_ICONERROR | MB_OK);
  }
}

BOOL CCategoryConfDlg::FormatProgress(WPARAM code, LPARAM value, CString& text) const {
  CString plain;
  if (code == 999) {
    plain.Format("%s byte 受信済み..", CCategoryPageDlg::Thousands(value).GetString());
  } else if (code <= 100) {
    plain.Format("%d%% 済み..  %s / %s byte", (int)code, CCategoryPageDlg::ReceivedText(code, value).GetString(),
                 CCategoryPageDlg::Thousands(value).GetString());
  } else {
    return FALSE;
  }
  if (m_Category.stepPrefix)
    text.Format("[%d-%d] %s", m_nLevel, m_nNumber, plain.GetString());
  else
    text = plain;
  return TRUE;
}

LRESULT CCategoryConfDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_Category.stepMessage != 0 && message == m_Category.stepMessage) {
    m_nLevel = (int)wParam;
    m_nNumber = (int)lParam;
  } else if (m_Category.progressMessage != 0 && message == m_Category.progressMessage) {
    CString text;
    if (FormatProgress(wParam, lParam, text)) {
      SetDlgItemText(IDC_NOTE, text);
      // The fetch is still running inside the call that sent this.
      UpdateWindow();
    }
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
