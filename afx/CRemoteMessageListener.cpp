#include "CRemoteMessageListener.h"

#include "CDescriptorWatch.h"
#include "RemoteMsg.h"

CRemoteMessageListener::CRemoteMessageListener(HWND hwnd) : m_fd(kv::ListenForRemoteMessages(hwnd)) {
  if (m_fd >= 0) {
    int fd = m_fd;
    m_watch = std::make_unique<CDescriptorWatch>(fd, [fd] { kv::HandleRemoteMessages(fd); });
  }
}

CRemoteMessageListener::~CRemoteMessageListener() {
  m_watch.reset();
  if (m_fd >= 0) kv::StopListeningForRemoteMessages(m_fd);
}
