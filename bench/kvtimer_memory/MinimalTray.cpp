// The smallest program of KVtimer's kind: a hidden dialog and one tray icon
// with a menu, waiting in its event loop until it is ended.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QDialog hidden;
  hidden.setWindowTitle("tray");
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::blue);
  QMenu menu;
  menu.addAction("quit", &app, &QApplication::quit);
  QSystemTrayIcon tray{QIcon(pixmap)};
  tray.setToolTip("tray");
  tray.setContextMenu(&menu);
  tray.show();
  return app.exec();
}
