#pragma once

namespace host {

class FailureReport;

// Writes a failure report when a crash signal arrives (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT), then hands the signal to whoever handled it before (a sanitizer, or the default
// that ends the process), so the crash still ends the process with that signal. SIGINT and
// SIGTERM are left alone: they ask the game to stop, they are not crashes.
//
// A signal handler can only reach the report through a static, so there is one handler for
// the process; install() replaces the report it writes.
class CrashHandler {
  public:
    static void install(FailureReport* report);
    // Puts the previous handlers back.
    static void uninstall();
};

}  // namespace host
