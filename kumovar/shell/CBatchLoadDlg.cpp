#include "CBatchLoadDlg.h"

BEGIN_MESSAGE_MAP(CBatchLoadDlg, CDialog)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CBatchLoadDlg::CBatchLoadDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CBatchLoadDlg::~CBatchLoadDlg() = default;

void CBatchLoadDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, 1008, m_List);
}

BOOL CBatchLoadDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_pChain = std::make_unique<CBatchLoadDlgChain>(static_cast<CBatchLoadDlgChain::View*>(this), m_hWnd);

  m_List.DeleteAllItems();
  m_nColumn[0] = m_List.InsertColumn(0, "", LVCFMT_CENTER, 20);
  m_nColumn[1] = m_List.InsertColumn(1, "", LVCFMT_LEFT, 200);
  m_nColumn[2] = m_List.InsertColumn(2, "", LVCFMT_LEFT, 400);
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  m_pChain->Init();  // loads SYSTEM and lists the chosen tasks

  m_btnOK.ShowWindow(SW_HIDE);
  SetTimer(CBatchLoadDlgChain::kTimerStart, 100);
  return TRUE;
}

void CBatchLoadDlg::OnTimer(UINT_PTR nIDEvent) {
  KillTimer(nIDEvent);
  if (!m_pChain || IsModalEnded()) return;
  CBatchLoadDlgChain::Next next = m_pChain->OnTimer((UINT)nIDEvent);
  switch (next.kind) {
    case CBatchLoadDlgChain::Next::Timer:
      SetTimer(next.timer, 10);
      break;
    case CBatchLoadDlgChain::Next::WaitForUser:
      m_btnOK.ShowWindow(SW_SHOW);
      m_btnOK.SetFocus();
      break;
    case CBatchLoadDlgChain::Next::End:
      OnOK();
      break;
  }
}

LRESULT CBatchLoadDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pChain) m_pChain->OnMessage(message, wParam, lParam);
  return CDialog::WindowProc(message, wParam, lParam);
}

void CBatchLoadDlg::AddRow(const CString& number, const CString& text) {
  int row = m_List.InsertItem(m_List.GetItemCount(), number);
  m_List.SetItemText(row, 1, text);
  m_List.SetItemText(row, 2, "");
}

void CBatchLoadDlg::SetStatus(int row, const CString& text) {
  m_List.SetItemText(row, 2, text);
  m_List.UpdateWindow();
}

void CBatchLoadDlg::SelectRow(int row) {
  m_List.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_List.EnsureVisible(row, FALSE);
  m_List.SetFocus();
}
