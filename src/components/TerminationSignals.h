// SPDX-License-Identifier: GPL-3.0-or-later
// TerminationSignals: SIGTERM, SIGHUP and SIGINT (a desktop session ending,
// a terminal closing, Ctrl+C) reach the program as an ordinary event. The
// signal handler only writes the signal's number into a pipe; a socket
// notifier on the pipe's other end calls the given routine on the
// user-interface thread, between events, like any other handler. A second
// signal of the same kind, should the first one's routine hang, ends the
// process as if there were no handler.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

class TerminationSignals : public QObject {
  Q_OBJECT
 public:
  // One instance per process; `onSignal` is called with the signal's number.
  explicit TerminationSignals(std::function<void(int)> onSignal, QObject* parent = nullptr);
  ~TerminationSignals() override;  // gives the signals back their default handling
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  bool Ok() const { return m_Notifier != nullptr; }

 private:
  void Drain();

  std::function<void(int)> m_OnSignal;
  QSocketNotifier* m_Notifier = nullptr;
};
