// Window handles and messages without a window system.
// A handle (HWND) is a fresh random token that names a message target.
//  - SendMessage runs the target's procedure before it returns.
//  - PostMessage queues the message for the owner's event loop. The GUI layer
//    installs the loop with SetPostedMessageDispatcher; without one, posted
//    messages wait until PumpPostedMessages delivers them.
//  - A handle that is not a target of this process may belong to another
//    process (published in Kumovar.ini): PostMessage then goes through the
//    remote poster, when one is installed.
#pragma once
#include <functional>

#include "WinTypes.h"

using WindowProcFn = std::function<LRESULT(UINT msg, WPARAM wParam, LPARAM lParam)>;

// Creates a message target with a fresh token; the procedure is called for
// every message sent or posted to it.
HWND CreateMessageTarget(WindowProcFn proc);
// Forgets a target: later messages to its handle are dropped.
void DestroyMessageTarget(HWND hwnd);
BOOL IsWindow(HWND hwnd);

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace kv {

// The event loop's way to run a closure later on the GUI thread.
using PostedDispatcher = std::function<void(std::function<void()>)>;
void SetPostedMessageDispatcher(PostedDispatcher dispatcher);

// Delivers every queued posted message (when no dispatcher is installed);
// returns how many were delivered.
int PumpPostedMessages();

// Delivery of a posted message to a handle of another process.
using RemotePoster = std::function<BOOL(HWND, UINT, WPARAM, LPARAM)>;
void SetRemotePoster(RemotePoster poster);

// Handle as the decimal text published in settings, and back.
long HandleToLong(HWND hwnd);
HWND LongToHandle(long value);

}  // namespace kv
