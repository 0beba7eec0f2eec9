// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The pipe's ends; written only by the handler, read only by Drain.
int g_Pipe[2] = {-1, -1};

extern "C" void WriteSignalToPipe(int number) {
  // Nothing here but what a signal handler may do: one write, errno kept.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  [[maybe_unused]] const ssize_t n = ::write(g_Pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), m_OnSignal(std::move(onSignal)) {
  if (g_Pipe[0] >= 0 || ::pipe2(g_Pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  m_Notifier = new QSocketNotifier(g_Pipe[0], QSocketNotifier::Read, this);
  connect(m_Notifier, &QSocketNotifier::activated, this, &TerminationSignals::Drain);
  struct sigaction action = {};
  action.sa_handler = WriteSignalToPipe;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND: the next signal of the kind takes its default course.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (const int number : kSignals) ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  if (!m_Notifier) return;
  for (const int number : kSignals) std::signal(number, SIG_DFL);
  delete m_Notifier;
  ::close(g_Pipe[0]);
  ::close(g_Pipe[1]);
  g_Pipe[0] = g_Pipe[1] = -1;
}

void TerminationSignals::Drain() {
  unsigned char bytes[16];
  ssize_t n;
  while ((n = ::read(g_Pipe[0], bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < n; ++i) m_OnSignal(bytes[i]);
  }
}
