#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "host/core/HostOptions.h"

namespace host {

// `embervale --replay-report DIR`: copies the report's starting saves into a fresh data
// directory, replays its recording headless in a child process (a crash must not take the
// replay down with it) and tells whether the reported failure happened again.
class ReportReplay {
  public:
    static constexpr int kDidNotRecur = 0;
    static constexpr int kRecurred = 1;
    static constexpr int kUnusable = 2;

    // A report comes from someone else's machine: only plain files are read or copied out of
    // it (a link, a pipe or a device is refused), none larger than these limits, and the
    // replay writes only into its own fresh folder.
    static constexpr std::uintmax_t kLargestFailureBytes = 64 << 10;
    static constexpr std::uintmax_t kLargestRecordingBytes = 64 << 20;
    // Each file in saves/ (the report writer leaves larger ones out) and all of them together.
    static constexpr std::uintmax_t kLargestSaveBytes = 4 << 20;
    static constexpr std::uintmax_t kLargestSavesBytes = 64 << 20;

    struct Failure {
        // An assertion's text, or empty for a crash signal.
        std::string assertion;
        int signal = 0;
    };
    // The largest signal number a report may name (Linux's real-time signals end at 64).
    static constexpr int kMaxSignal = 64;
    // failure.txt: "assertion: TEXT" or "signal: N (NAME)".
    static std::optional<Failure> parseFailure(const std::string& text);
    // The failure of the report in `reportDir` (its failure.txt: a plain file within the size
    // limit); nothing, with the reason in `why`, when there is none to read.
    static std::optional<Failure> readFailure(const std::string& reportDir, std::string& why);

    // Runs one headless session with the options given and returns its exit code.
    using SessionRunner = std::function<int(const HostOptions&)>;

    ReportReplay(HostOptions options, std::string assertionTitle, std::ostream& out,
                 std::ostream& err)
        : options_(std::move(options)),
          assertionTitle_(std::move(assertionTitle)),
          out_(out),
          err_(err) {}

    int run(const SessionRunner& runSession);

  private:
    int unusable(const std::string& why);
    // The replay of a usable report, its saves copied into `root`/data.
    int replay(const SessionRunner& runSession, const Failure& failure, const std::string& root);
    // In the child: the session, then whether the assertion was raised again.
    [[noreturn]] void runChild(const SessionRunner& runSession, const HostOptions& options,
                               const Failure& failure);
    int judge(int status, const Failure& failure);

    HostOptions options_;
    std::string assertionTitle_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace host
