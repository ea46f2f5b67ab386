#include "CFirstPaintWork.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <utility>

#include "CWnd.h"

namespace kv::afx {

namespace {

struct Item {
  QPointer<QWidget> window;  // the top-level widget whose first paint it waits for
  const QObject* key;        // the same, kept to drop the item when it goes
  std::function<void()> work;
  bool scheduled = false;    // its first paint has been seen; the run is posted
};

std::deque<Item>& Items() {
  static std::deque<Item> items;
  return items;
}

bool IsUserInput(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
      return true;
    default:
      return false;
  }
}

void RunFor(const QWindow* window);

// Watches the whole application while work is queued: a window's first
// expose (its frame is painted and flushed while the expose is handled, so
// the run is posted behind it) and input, which must not find work undone.
class Watch : public QObject {
 public:
  // Posts the run of the work of `window` once (its frame is on the screen
  // when the posted call comes).
  static void Schedule(const QWindow* window) {
    bool any = false;
    for (Item& item : Items())
      if (item.window && !item.scheduled && item.window->windowHandle() == window) item.scheduled = any = true;
    if (!any) return;
    QPointer<const QWindow> target(window);
    QMetaObject::invokeMethod(
        qApp, [target] { RunFor(target); }, Qt::QueuedConnection);
  }

  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (IsUserInput(ev->type())) {
      CFirstPaintWork::RunPending();
    } else if (ev->type() == QEvent::Expose && obj->isWindowType()) {
      auto* window = static_cast<QWindow*>(obj);
      if (window->isExposed()) Schedule(window);
    }
    return false;
  }
};

Watch* g_watch = nullptr;

void Unwatch() {
  if (!Items().empty() || !g_watch) return;
  // Not deleted at once: this may run inside its own event filter.
  if (qApp) qApp->removeEventFilter(g_watch);
  g_watch->deleteLater();
  g_watch = nullptr;
}

void Drop(const QObject* gone) {
  auto& items = Items();
  for (auto it = items.begin(); it != items.end();)
    it = (!it->window || it->key == gone) ? items.erase(it) : it + 1;
  Unwatch();
}

// Runs the work of one window in its order (the window may have gone).
void RunFor(const QWindow* window) {
  auto& items = Items();
  for (;;) {
    auto it = items.begin();
    while (it != items.end() && it->window && !(window && it->window->windowHandle() == window)) ++it;
    if (it == items.end()) break;
    Item item = std::move(*it);
    items.erase(it);
    if (item.window) item.work();
  }
  Unwatch();
}

}  // namespace

void CFirstPaintWork::Queue(CWnd* wnd, std::function<void()> work) {
  QWidget* widget = wnd && wnd->GetWidget() ? wnd->GetWidget()->window() : nullptr;
  if (!widget || !qApp) {
    if (work) work();  // nothing that could be painted: no reason to wait
    return;
  }
  Item item{widget, widget, std::move(work)};
  Items().push_back(std::move(item));
  if (!g_watch) {
    g_watch = new Watch;
    qApp->installEventFilter(g_watch);
  }
  QObject::connect(widget, &QObject::destroyed, g_watch, [widget] { Drop(widget); });
  // Queued after the first paint: the next one is not waited for.
  if (widget->windowHandle() && widget->windowHandle()->isExposed()) Watch::Schedule(widget->windowHandle());
}

void CFirstPaintWork::RunPending() {
  auto& items = Items();
  while (!items.empty()) {
    Item item = std::move(items.front());
    items.pop_front();
    if (item.window) item.work();
  }
  Unwatch();
}

bool CFirstPaintWork::IsPending() { return !Items().empty(); }

}  // namespace kv::afx
