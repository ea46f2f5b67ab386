// The anchor of the start-up benchmark: one Qt window of the main window's
// size that is shown, grabbed into a PNG as soon as the loop runs, and closed.
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.resize(934, 711);
  w.show();
  QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("minimal.png");
  QTimer::singleShot(0, &w, [&] {
    w.grab().save(out, "PNG");
    app.quit();
  });
  return app.exec();
}
