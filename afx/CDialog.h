// Dialogs made from their templates. A modal dialog (DoModal) is a top-level
// window that runs its own loop until EndDialog; every DoModal passes the
// modal gate of AfxModal.h, so a test receives the dialog after OnInitDialog
// instead. A modeless dialog (Create) is, with a child template, a child
// window of its parent, such as a page on a tab control.
//
// Member controls are bound in DoDataExchange with DDX_Control, which runs
// from the base OnInitDialog.
#pragma once
#include <memory>

#include "CWnd.h"

class CDialog;
class CMenu;
class QEventLoop;

class CDataExchange {
 public:
  CDataExchange(CDialog* dlg, BOOL save) : m_bSaveAndValidate(save), m_pDlgWnd(dlg) {}
  BOOL m_bSaveAndValidate;
  CDialog* m_pDlgWnd;
};

// Binds control `id` of the dialog to the member object `control`.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT nIDTemplate = 0, CWnd* pParent = nullptr);
  ~CDialog() override;

  // Modeless: the template's window, a child of `parent` when the template
  // has WS_CHILD. OnInitDialog runs before it returns.
  BOOL Create(UINT nIDTemplate, CWnd* pParent = nullptr);
  // Modal: IDOK, IDCANCEL or the value given to EndDialog; -1 when the
  // template does not exist.
  virtual INT_PTR DoModal();
  void EndDialog(int nResult);
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* pDX);

  UINT GetTemplateId() const { return m_nIDTemplate; }
  bool IsModalEnded() const { return m_bEnded; }
  int GetModalResult() const { return m_nModalResult; }
  // The dialog's own menu from its template (nullptr when it has none).
  CMenu* GetTemplateMenu() const { return m_templateMenu.get(); }

 protected:
  // A modal dialog that runs without ever being shown (a program whose only
  // visible part is a tray icon) sets this before DoModal.
  bool m_bHiddenModal = false;
  void OnDefaultClose() override;
  LRESULT HandleInitDialog(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  BOOL CreateFromTemplate(bool modal, CWnd* parent);
  UINT m_nIDTemplate;
  CWnd* m_pOwner;
  bool m_bModal = false;
  bool m_bEnded = false;
  int m_nModalResult = -1;
  QEventLoop* m_pLoop = nullptr;
  std::unique_ptr<CMenu> m_templateMenu;
};
