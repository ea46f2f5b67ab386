// The resident scheduler with a user at its settings dialog, for the
// updater's whole-program tests: KVtimer's own application, window and
// commands (the library KVtimer is built from). Once the hidden window runs,
// the user opens the settings as the tray menu's "設定" does; with the dialog
// open the program writes "settings-open" into its folder, and at SIGUSR1
// the user presses the dialog's cancel button.
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "AfxModal.h"
#include "CDialog.h"
#include "CSchedulerApp.h"
#include "CSchedulerDlg.h"
#include "FileSys.h"
#include "ProgramFolder.h"

namespace {

int g_cancelPipe[2] = {-1, -1};

void OnCancelSignal(int) {
  char c = 1;
  (void)!write(g_cancelPipe[1], &c, 1);
}

class CSchedulerAtSettingsApp : public CSchedulerApp {
 public:
  BOOL InitInstance() override {
    if (pipe2(g_cancelPipe, O_CLOEXEC) != 0) return FALSE;
    std::signal(SIGUSR1, &OnCancelSignal);
    QTimer::singleShot(0, [this] { OpenSettings(); });
    return CSchedulerApp::InitInstance();
  }

 private:
  void OpenSettings() {
    // The tray menu is there once the hidden window runs its loop.
    if (kv::afx::ModalDepth() < 1 || !m_pMainWnd || !m_pMainWnd->m_hWnd) {
      QTimer::singleShot(10, [this] { OpenSettings(); });
      return;
    }
    kv::afx::ScopedModalHook user([](kv::afx::ModalRequest& r) {
      if (r.kind != kv::afx::ModalKind::Dialog) {
        r.result = IDOK;
        return;
      }
      kv::WriteFileAtomic(kv::GetProgramFolder() + "settings-open", "open\n");
      // The dialog is shown and its events run until the user acts.
      QEventLoop loop;
      QSocketNotifier cancel(g_cancelPipe[0], QSocketNotifier::Read);
      QObject::connect(&cancel, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
      loop.exec(QEventLoop::DialogExec);
      r.dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    m_pMainWnd->SendMessage(WM_COMMAND, CSchedulerDlg::kCmdSettings, 0);
  }
};

CSchedulerAtSettingsApp theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
