// Work a window leaves until it has been painted once, so that the user sees
// it sooner: the main window builds the pages that are not shown this way.
//
// The work runs once, on the GUI thread, right after the window's first
// paint has reached the screen. It runs earlier, before anything that could
// find it undone: when the program is about to take user input (a click, a
// key, the wheel, a context menu), a timer message, a posted message or a
// step of the demo script, and when a modal hook takes a dialog over (a test
// runs no loop, so nothing is painted). Work of a window destroyed before it
// ran is dropped.
#pragma once
#include <functional>

class CWnd;

namespace kv::afx {

class CFirstPaintWork {
 public:
  // Queues `work` for the top-level window of `wnd`, after the work queued
  // before it. Without a window that could be painted it runs at once.
  static void Queue(CWnd* wnd, std::function<void()> work);
  // Runs all queued work now, in its order.
  static void RunPending();
  // Whether any work is still queued.
  static bool IsPending();
};

}  // namespace kv::afx
