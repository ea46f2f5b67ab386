#include "CWinApp.h"

#include <QApplication>
#include <QCursor>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaObject>
#include <QTranslator>

#include "AfxDialogUnits.h"
#include "AfxStyle.h"
#include "CFirstPaintWork.h"
#include "AfxImages.h"
#include "WinMsg.h"
#include "WorkArea.h"

#include <QScreen>

namespace {
CWinApp* g_app = nullptr;
int g_waitDepth = 0;
}  // namespace

CWinApp::CWinApp(LPCTSTR appName) : m_strAppName(appName ? appName : "") { g_app = this; }

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

void CWinApp::DoWaitCursor(int nCode) { AfxDoWaitCursor(nCode); }

void AfxDoWaitCursor(int nCode) {
  if (nCode > 0) {
    if (g_waitDepth++ == 0 && qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (nCode < 0 && g_waitDepth > 0) {
    if (--g_waitDepth == 0 && qApp) QApplication::restoreOverrideCursor();
  }
}

HICON CWinApp::LoadIcon(UINT id) const { return AfxLoadIcon(id); }

CWinApp* AfxGetApp() { return g_app; }

const char* AfxGetAppName() { return g_app ? g_app->m_strAppName.GetString() : ""; }

void AfxInitialize() {
  // Posted messages run as queued calls on the application object: every
  // running loop delivers them, a modal dialog's nested loop included.
  // What a window left until its first paint is done before any of them.
  kv::SetPostedMessageDispatcher([](std::function<void()> deliver) {
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          app,
          [deliver = std::move(deliver)] {
            kv::afx::CFirstPaintWork::RunPending();
            deliver();
          },
          Qt::QueuedConnection);
  });
  // Anything posted before the loop existed.
  kv::PumpPostedMessages();
  if (qApp) {
    QApplication::setStyle(new AfxStyle);
    QApplication::setFont(AfxDialogFont("", 9));
    // The dialogs Qt draws itself (file, print, the buttons of its message
    // boxes) speak Japanese like the rest: Qt's own translations, from where
    // the system installed them.
    static QTranslator qtJapanese;
    if (qtJapanese.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(&qtJapanese))
      QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  }
  // The desktop work area is the primary screen without its panels.
  kv::SetWorkAreaProvider([]() -> RECT {
    QScreen* s = QGuiApplication::primaryScreen();
    QRect a = s ? s->availableGeometry() : QRect(0, 0, 800, 600);
    return RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
  });
}

int AfxWinMain(int argc, char** argv) {
  QApplication app(argc, argv);
  AfxInitialize();
  CWinApp* theApp = AfxGetApp();
  int rc = 0;
  if (theApp) {
    if (theApp->InitInstance()) app.exec();
    rc = theApp->ExitInstance();
  }
  kv::SetPostedMessageDispatcher(nullptr);
  kv::SetWorkAreaProvider(nullptr);
  return rc;
}
