#include "host/core/CrashHandler.h"

#include <signal.h>

#include <array>
#include <atomic>
#include <memory>

#include "host/session/FailureReport.h"

namespace host {

namespace {

constexpr std::array<int, 5> kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Room for writing the report on a stack overflow, where the thread's own stack is gone.
constexpr std::size_t kAlternateStackBytes = 256 * 1024;

std::atomic<FailureReport*> currentReport{nullptr};
std::array<struct sigaction, kCrashSignals.size()> previousActions;
bool installed = false;
std::unique_ptr<char[]> alternateStack;

std::size_t indexOf(int signal) {
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i)
        if (kCrashSignals[i] == signal)
            return i;
    return 0;
}

void onCrash(int signal, siginfo_t* info, void*) {
    // The first crash writes the report; a crash while writing it goes straight on.
    if (FailureReport* report = currentReport.exchange(nullptr))
        report->writeForSignal(signal);
    sigaction(signal, &previousActions[indexOf(signal)], nullptr);
    // A fault happens again when the instruction is retried, now reaching the previous
    // handler with its own context; a signal that was sent (abort, kill) must be sent again.
    if (info == nullptr || info->si_code <= 0 || signal == SIGABRT)
        raise(signal);
}

}  // namespace

void CrashHandler::install(FailureReport* report) {
    currentReport.store(report);
    if (installed)
        return;
    if (!alternateStack)
        alternateStack.reset(new char[kAlternateStackBytes]);
    stack_t stack{};
    stack.ss_sp = alternateStack.get();
    stack.ss_size = kAlternateStackBytes;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = onCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i)
        sigaction(kCrashSignals[i], &action, &previousActions[i]);
    installed = true;
}

void CrashHandler::uninstall() {
    currentReport.store(nullptr);
    if (!installed)
        return;
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i)
        sigaction(kCrashSignals[i], &previousActions[i], nullptr);
    installed = false;
}

}  // namespace host
