#include "AfxTrace.h"

#include <cstdio>
#include <cstdlib>

#include "Encoding.h"

void AfxTrace(const char* event, const char* cp932Detail) {
  const char* path = std::getenv("KV_AFX_TRACE");
  if (!path || !*path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s %s\n", event, kv::Cp932ToUtf8(cp932Detail ? cp932Detail : "").c_str());
    std::fclose(f);
  }
}

#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "CWinApp.h"
#include "CWnd.h"
#include "WinMsg.h"

namespace {

// The program's main window, when the application names one.
bool IsMainWindow(CWnd* window) {
  CWinApp* app = AfxGetApp();
  return !app || !app->m_pMainWnd || app->m_pMainWnd == window;
}

}  // namespace

void AfxScheduleScreenshot(CWnd* window) {
  static bool done = false;
  const char* path = std::getenv("KV_AFX_SCREENSHOT");
  if (done || !path || !*path || !window || !window->GetWidget() || !IsMainWindow(window)) return;
  done = true;
  const char* ms = std::getenv("KV_AFX_SCREENSHOT_MS");
  int delay = ms && *ms ? std::atoi(ms) : 1500;
  QPointer<QWidget> w = window->GetWidget();
  HWND hwnd = window->m_hWnd;
  std::string file = path;
  QTimer::singleShot(delay, w, [w, hwnd, file] {
    if (!w) return;
    w->grab().save(QString::fromStdString(file), "PNG");
    AfxTrace("screenshot", file.c_str());
    const char* quit = std::getenv("KV_AFX_SCREENSHOT_EXIT");
    if (quit && std::string(quit) == "1") ::PostMessage(hwnd, WM_CLOSE, 0, 0);
  });
}
