#include "CDescriptorWatch.h"

#include <QSocketNotifier>

CDescriptorWatch::CDescriptorWatch(int fd, std::function<void()> onReadable)
    : m_fd(fd), m_notifier(fd >= 0 ? std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read) : nullptr) {
  if (m_notifier) QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [cb = std::move(onReadable)] { cb(); });
}

CDescriptorWatch::~CDescriptorWatch() = default;
