// Runs a handler on the Qt loop whenever a file descriptor becomes readable,
// e.g. the listener through which other processes post to our windows.
#pragma once
#include <functional>
#include <memory>

class QSocketNotifier;

class CDescriptorWatch {
 public:
  CDescriptorWatch(int fd, std::function<void()> onReadable);
  ~CDescriptorWatch();
  CDescriptorWatch(const CDescriptorWatch&) = delete;
  CDescriptorWatch& operator=(const CDescriptorWatch&) = delete;
  int Descriptor() const { return m_fd; }

 private:
  int m_fd;
  std::unique_ptr<QSocketNotifier> m_notifier;
};
