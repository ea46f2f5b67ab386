#include "WinMsg.h"

#include <deque>
#include <map>
#include <memory>
#include <random>

namespace {

struct Target {
  WindowProcFn proc;
};

std::map<long, std::shared_ptr<Target>>& Targets() {
  static std::map<long, std::shared_ptr<Target>> t;
  return t;
}

struct Posted {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

std::deque<Posted>& Queue() {
  static std::deque<Posted> q;
  return q;
}

kv::PostedDispatcher& Dispatcher() {
  static kv::PostedDispatcher d;
  return d;
}

kv::RemotePoster& Remote() {
  static kv::RemotePoster r;
  return r;
}

long FreshToken() {
  static std::mt19937 gen(std::random_device{}());
  // Positive 31-bit tokens, so a handle survives "%d" and atol round trips.
  std::uniform_int_distribution<long> dist(0x1000, 0x7FFFFFFF);
  for (;;) {
    long t = dist(gen);
    if (!Targets().count(t)) return t;
  }
}

void Deliver(const Posted& p) {
  auto it = Targets().find(kv::HandleToLong(p.hwnd));
  if (it == Targets().end()) return;
  auto keep = it->second;  // the procedure may destroy its own target
  keep->proc(p.msg, p.wParam, p.lParam);
}

}  // namespace

HWND CreateMessageTarget(WindowProcFn proc) {
  long token = FreshToken();
  Targets()[token] = std::make_shared<Target>(Target{std::move(proc)});
  return kv::LongToHandle(token);
}

void DestroyMessageTarget(HWND hwnd) { Targets().erase(kv::HandleToLong(hwnd)); }

BOOL IsWindow(HWND hwnd) { return hwnd && Targets().count(kv::HandleToLong(hwnd)) ? TRUE : FALSE; }

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = Targets().find(kv::HandleToLong(hwnd));
  if (!hwnd || it == Targets().end()) return 0;
  auto keep = it->second;
  return keep->proc(msg, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return FALSE;
  if (!Targets().count(kv::HandleToLong(hwnd))) {
    if (Remote()) return Remote()(hwnd, msg, wParam, lParam);
    return FALSE;
  }
  Posted p{hwnd, msg, wParam, lParam};
  if (Dispatcher()) {
    Dispatcher()([p] { Deliver(p); });
  } else {
    Queue().push_back(p);
  }
  return TRUE;
}

namespace kv {

void SetPostedMessageDispatcher(PostedDispatcher dispatcher) { Dispatcher() = std::move(dispatcher); }

int PumpPostedMessages() {
  int n = 0;
  while (!Queue().empty()) {
    Posted p = Queue().front();
    Queue().pop_front();
    Deliver(p);
    ++n;
  }
  return n;
}

void SetRemotePoster(RemotePoster poster) { Remote() = std::move(poster); }

long HandleToLong(HWND hwnd) { return (long)(intptr_t)hwnd; }
HWND LongToHandle(long value) { return (HWND)(intptr_t)value; }

}  // namespace kv
