#include "AfxModal.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "CWinApp.h"
#include "CWnd.h"

namespace kv::afx {

namespace {
ModalHook& Hook() {
  static ModalHook h;
  return h;
}
int g_depth = 0;
}  // namespace

ModalHook SetModalHook(ModalHook hook) {
  ModalHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

bool HasModalHook() { return (bool)Hook(); }

int ModalDepth() { return g_depth; }

INT_PTR RunModal(ModalRequest& request, const std::function<INT_PTR()>& interactive) {
  struct Depth {
    Depth() { ++g_depth; }
    ~Depth() { --g_depth; }
  } depth;
  if (Hook()) {
    ModalHook hook = Hook();  // the hook may replace itself while it runs
    hook(request);
    return request.result;
  }
  request.result = interactive();
  return request.result;
}

}  // namespace kv::afx

namespace {

INT_PTR RunMessageBoxWidget(CWnd* owner, const CString& text, const CString& caption, UINT type) {
  QMessageBox box(owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr);
  box.setWindowTitle(AfxToQt(caption));
  QString body = AfxToQt(text);
  body.replace("\r\n", "\n");
  box.setText(body);
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  struct Btn {
    const char* label;
    int id;
    QMessageBox::ButtonRole role;
  };
  std::vector<Btn> buttons;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{"OK", IDOK, QMessageBox::AcceptRole}, {u8"キャンセル", IDCANCEL, QMessageBox::RejectRole}}; break;
    case MB_YESNO: buttons = {{u8"はい(&Y)", IDYES, QMessageBox::YesRole}, {u8"いいえ(&N)", IDNO, QMessageBox::NoRole}}; break;
    case MB_YESNOCANCEL:
      buttons = {{u8"はい(&Y)", IDYES, QMessageBox::YesRole}, {u8"いいえ(&N)", IDNO, QMessageBox::NoRole},
                 {u8"キャンセル", IDCANCEL, QMessageBox::RejectRole}};
      break;
    case MB_RETRYCANCEL: buttons = {{u8"再試行(&R)", IDRETRY, QMessageBox::AcceptRole}, {u8"キャンセル", IDCANCEL, QMessageBox::RejectRole}}; break;
    case MB_ABORTRETRYIGNORE:
      buttons = {{u8"中止(&A)", IDABORT, QMessageBox::RejectRole}, {u8"再試行(&R)", IDRETRY, QMessageBox::AcceptRole},
                 {u8"無視(&I)", IDIGNORE, QMessageBox::AcceptRole}};
      break;
    default: buttons = {{"OK", IDOK, QMessageBox::AcceptRole}}; break;
  }
  std::vector<QPushButton*> made;
  for (auto& b : buttons) made.push_back(box.addButton(QString::fromUtf8(b.label), b.role));
  int def = (type & MB_DEFBUTTON2) && made.size() > 1 ? 1 : 0;
  box.setDefaultButton(made[def]);
  box.exec();
  for (size_t i = 0; i < made.size(); ++i)
    if (box.clickedButton() == made[i]) return buttons[i].id;
  // Closed by the window's close button: the cancel answer where there is one.
  for (auto& b : buttons)
    if (b.id == IDCANCEL) return IDCANCEL;
  return buttons.front().id;
}

}  // namespace

int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type) {
  kv::afx::ModalRequest req;
  req.kind = kv::afx::ModalKind::MessageBox;
  req.owner = CWnd::FromHandle(owner);
  req.text = text ? text : "";
  req.caption = caption ? CString(caption) : CString(AfxGetAppName());
  req.type = type;
  req.result = IDOK;
  return (int)kv::afx::RunModal(req, [&] { return RunMessageBoxWidget(req.owner, req.text, req.caption, type); });
}

int AfxMessageBox(LPCTSTR text, UINT type) {
  CWinApp* app = AfxGetApp();
  CWnd* main = app ? app->m_pMainWnd : nullptr;
  return MessageBox(main ? main->m_hWnd : nullptr, text, AfxGetAppName(), type);
}
