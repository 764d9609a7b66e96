#pragma once

#include <csignal>

namespace host {

// SIGTERM and SIGINT as a polite request to stop: while an instance lives, they only set a flag
// that the host's frame loop reads, so the game is saved on the main thread (the same path as
// going to the background) and the process exits normally. A second signal of the same kind
// takes its default course, so a hung shutdown can still be interrupted.
class QuitSignals {
  public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The signal that asked to stop, 0 when none did.
    static int received();
    // The signal's name ("SIGTERM"), for messages.
    static const char* name(int signal);

  private:
    static void onSignal(int signal);

    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};

}  // namespace host
