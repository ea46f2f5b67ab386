// Lets other processes of the user post to a window whose handle is
// published (UM_ACTIVATE_MAIN, WM_CLOSE): the platform's listener socket,
// watched by the Qt loop, for the life of this object.
#pragma once
#include <memory>

#include "AfxMsg.h"

class CDescriptorWatch;

class CRemoteMessageListener {
 public:
  explicit CRemoteMessageListener(HWND hwnd);
  ~CRemoteMessageListener();
  CRemoteMessageListener(const CRemoteMessageListener&) = delete;
  CRemoteMessageListener& operator=(const CRemoteMessageListener&) = delete;
  bool IsListening() const { return m_fd >= 0; }

 private:
  int m_fd;
  std::unique_ptr<CDescriptorWatch> m_watch;
};
