// The batch retrieval dialog (template 269): retrieves, one after the other
// and without user interaction, everything the start-up options choose. It
// lists one numbered row per chosen task, runs the tasks as a chain of timers
// (so the window repaints between tasks), shows each task's state and the
// download progress in its row, and closes by itself when every task went
// well; otherwise it waits with its OK button. 中止 ends it once the running
// task has returned. The tasks and their rules are CBatchLoadDlgChain's.
#pragma once
#include <memory>

#include "CBatchLoadDlgChain.h"
#include "CButton.h"
#include "CDialog.h"
#include "CListCtrl.h"

class CBatchLoadDlg : public CDialog, private CBatchLoadDlgChain::View {
 public:
  enum { IDD = 269 };
  explicit CBatchLoadDlg(CWnd* pParent = nullptr);
  ~CBatchLoadDlg() override;

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // For the tests: the list and the OK button as the user sees them, and
  // the chain (present from OnInitDialog on).
  CListCtrl& List() { return m_List; }
  CButton& OkButton() { return m_btnOK; }
  CBatchLoadDlgChain* Chain() { return m_pChain.get(); }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()

 private:
  void AddRow(const CString& number, const CString& text) override;
  void SetStatus(int row, const CString& text) override;
  void SelectRow(int row) override;

  CButton m_btnCancel;
  CButton m_btnOK;
  CListCtrl m_List;
  int m_nColumn[3] = {-1, -1, -1};
  std::unique_ptr<CBatchLoadDlgChain> m_pChain;
};
