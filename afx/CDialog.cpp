#include "CDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEventLoop>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>

#include "AfxControls.h"
#include "AfxDialogUnits.h"
#include "AfxModal.h"
#include "AfxRes.h"
#include "AfxScript.h"
#include "AfxTrace.h"
#include "CFirstPaintWork.h"
#include "CMenu.h"
#include "CWinApp.h"
#include "WinMsg.h"

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  if (!control.m_hWnd && pDX && pDX->m_pDlgWnd) control.SubclassDlgItem((UINT)id, pDX->m_pDlgWnd);
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
  ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParent) : m_nIDTemplate(nIDTemplate), m_pOwner(pParent) {}

CDialog::~CDialog() {
  if (m_hWnd) DestroyWindow();
}

BOOL CDialog::CreateFromTemplate(bool modal, CWnd* parent) {
  const kv::afx::DlgTemplate* t = kv::afx::FindDialogTemplate((int)m_nIDTemplate);
  if (!t || m_hWnd) return FALSE;
  m_bModal = modal;
  m_bEnded = false;
  m_nModalResult = -1;
  m_dwStyle = t->style & ~(DWORD)WS_VISIBLE;
  m_dwExStyle = t->exStyle;
  bool child = !modal && (t->style & WS_CHILD) && parent && parent->GetClientWidget();

  QWidget* frame = nullptr;
  QWidget* client = nullptr;
  if (child) {
    frame = new QWidget(parent->GetClientWidget());
    m_pParentWnd = parent;
    parent->AddChild(this);
  } else {
    CWnd* owner = parent ? parent : (AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
    QWidget* ownerWidget = owner && owner != this && owner->GetWidget() ? owner->GetWidget()->window() : nullptr;
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (ownerWidget) flags |= Qt::Dialog;
    if ((t->style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
    if (!(t->style & (WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_DLGFRAME))) flags |= Qt::FramelessWindowHint;
    if (t->style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (t->style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (t->style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    frame = new QWidget(ownerWidget, flags);
    if (modal) frame->setWindowModality(Qt::ApplicationModal);
    if (t->menuId) client = new QWidget(frame);
  }
  frame->setAttribute(Qt::WA_DeleteOnClose, false);
  frame->setAutoFillBackground(true);
  frame->setFont(AfxDialogFont(t->fontName, t->fontSize));
  CreateHandle();
  BindWidget(frame, client);
  if (t->caption) SetWindowText(t->caption);

  const int cw = AfxDluToPxX(t->cx), ch = AfxDluToPxY(t->cy);
  if (t->menuId) {
    m_templateMenu = std::make_unique<CMenu>();
    if (m_templateMenu->LoadMenu((UINT)t->menuId)) SetMenu(m_templateMenu.get());
  }
  if (child) {
    frame->setGeometry(AfxDluToPxX(t->x), AfxDluToPxY(t->y), cw, ch);
  } else {
    frame->resize(cw, ch);
    LayoutFrame();
    int barH = frame->height() - GetClientWidget()->height();
    frame->resize(cw, ch + barH);
    // Centred on the screen (or the owner) like a dialog without a position.
    QWidget* over = frame->parentWidget();
    QRect area = over ? over->frameGeometry()
                      : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 800, 600));
    frame->move(area.x() + (area.width() - frame->width()) / 2, area.y() + (area.height() - frame->height()) / 2);
  }
  LayoutFrame();

  // Controls in template order; auto radio buttons form groups that start at
  // WS_GROUP or after any other control.
  QButtonGroup* group = nullptr;
  for (int i = 0; i < t->itemCount; ++i) {
    const kv::afx::DlgItemTemplate& item = t->items[i];
    CWnd* c = kv::afx::CreateDialogControl(item, this);
    m_ownedControls.emplace_back(c);
    auto* radio = qobject_cast<QRadioButton*>(c->GetWidget());
    bool autoRadio = radio && (item.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
    if (!autoRadio) {
      group = nullptr;
      if (radio) radio->setAutoExclusive(false);
      continue;
    }
    if (!group || (item.style & WS_GROUP)) {
      group = new QButtonGroup(frame);
      group->setExclusive(true);
    }
    radio->setAutoExclusive(false);
    group->addButton(radio);
  }
  // The first WM_SIZE comes before WM_INITDIALOG, as it does for a dialog.
  ReportSize();

  LRESULT focusDefault = ::SendMessage(m_hWnd, WM_INITDIALOG, 0, 0);
  if (focusDefault && m_hWnd) {
    for (CWnd* c : GetChildren()) {
      QWidget* w = c->GetWidget();
      if (w && (c->GetStyle() & WS_TABSTOP) && !w->isHidden() && w->isEnabled()) {
        w->setFocus(Qt::OtherFocusReason);
        break;
      }
    }
  }
  return m_hWnd ? TRUE : FALSE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParent) {
  m_nIDTemplate = nIDTemplate;
  if (pParent) m_pOwner = pParent;
  if (!CreateFromTemplate(false, m_pOwner)) return FALSE;
  const kv::afx::DlgTemplate* t = kv::afx::FindDialogTemplate((int)m_nIDTemplate);
  if (t && (t->style & WS_VISIBLE) && !m_bEnded) ShowWindow(SW_SHOW);
  return TRUE;
}

INT_PTR CDialog::DoModal() {
  if (!CreateFromTemplate(true, m_pOwner)) return -1;
  if (!m_bEnded && m_hWnd) {
    kv::afx::ModalRequest request;
    request.kind = kv::afx::ModalKind::Dialog;
    request.dialog = this;
    request.owner = m_pOwner;
    if (!m_bHiddenModal) ShowWindow(SW_SHOW);
    // A test's hook runs the dialog without a loop: it sees the dialog with
    // nothing left for after a paint that never comes.
    if (kv::afx::HasModalHook()) kv::afx::CFirstPaintWork::RunPending();
    kv::afx::RunModal(request, [this]() -> INT_PTR {
      if (m_bEnded) return m_nModalResult;
      AfxScheduleScreenshot(this);
      AfxScriptModalStarted(this);
      QEventLoop loop;
      m_pLoop = &loop;
      loop.exec(QEventLoop::DialogExec);
      m_pLoop = nullptr;
      AfxScriptModalEnding(this);
      return m_nModalResult;
    });
    if (!m_bEnded) EndDialog(IDCANCEL);  // a test hook that left the dialog open
  }
  int result = m_nModalResult;
  if (m_hWnd) DestroyWindow();
  return result;
}

void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  m_bEnded = true;
  if (m_pLoop) m_pLoop->quit();
  if (!m_bModal && GetWidget()) ShowWindow(SW_HIDE);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnDefaultClose() { ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }
