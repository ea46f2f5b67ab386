// The one gate of every modal choice: DoModal, message boxes and, as they
// come, the file, print and popup-menu choices. A program runs each request
// interactively; a test installs a hook that receives every request instead
// (a dialog after its OnInitDialog, shown), works it and ends it, so nothing
// waits for a user.
#pragma once
#include <functional>

#include "AfxMsg.h"
#include "CString.h"

class CDialog;
class CWnd;

namespace kv::afx {

enum class ModalKind {
  Dialog,      // dialog: the running CDialog; end it with EndDialog
  MessageBox,  // text, caption, type; answer with result (IDOK, IDYES, ...)
  FileDialog,  // later entry points describe themselves through `detail`
  PrintDialog,
  PopupMenu,
};

struct ModalRequest {
  ModalKind kind = ModalKind::Dialog;
  CDialog* dialog = nullptr;
  CWnd* owner = nullptr;
  CString text;
  CString caption;
  UINT type = 0;
  // The answer: a dialog's result comes from EndDialog; other kinds set it.
  INT_PTR result = 0;
  // Kind-specific record of later entry points (a file name to choose...).
  void* detail = nullptr;
};

using ModalHook = std::function<void(ModalRequest&)>;

// Installs the hook (an empty function removes it); returns the previous one.
ModalHook SetModalHook(ModalHook hook);
bool HasModalHook();

// Runs a request: through the hook when one is installed, otherwise by
// `interactive`, whose answer becomes the result.
INT_PTR RunModal(ModalRequest& request, const std::function<INT_PTR()>& interactive);

// How many modal requests are running now (nesting depth).
int ModalDepth();

class ScopedModalHook {
 public:
  explicit ScopedModalHook(ModalHook hook) : m_previous(SetModalHook(std::move(hook))) {}
  ~ScopedModalHook() { SetModalHook(std::move(m_previous)); }
  ScopedModalHook(const ScopedModalHook&) = delete;
  ScopedModalHook& operator=(const ScopedModalHook&) = delete;

 private:
  ModalHook m_previous;
};

}  // namespace kv::afx

// Message boxes. The icon follows MB_ICON*; the buttons MB_OK, MB_OKCANCEL,
// MB_YESNO, MB_YESNOCANCEL, MB_RETRYCANCEL, MB_ABORTRETRYIGNORE. Without a
// caption the application's name is used.
int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type);
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK);
