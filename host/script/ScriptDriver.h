#pragma once

#include <ostream>
#include <string>

#include "host/core/HostLoop.h"
#include "host/script/ScriptParser.h"

namespace host {

// Runs a parsed script line by line on a host and gives its verdict as an exit code. The last
// line it writes on `out` is the verdict: "passed: N lines", the failing line as
// "FILE:LINE: expected ..., found ...", or "not run: FILE has N bad lines" (each bad line then
// listed on `err` first).
class ScriptDriver {
  public:
    static constexpr int kPassed = 0;
    static constexpr int kFailed = 1;
    static constexpr int kUnusable = 2;

    // `screenshotFolder`: where the script's screenshots must stay (see ScriptContext); empty:
    // anywhere.
    ScriptDriver(std::ostream& out, std::ostream& err, std::string screenshotFolder = {})
        : out_(out), err_(err), screenshotFolder_(std::move(screenshotFolder)) {}

    // kUnusable (after printing every error) when the script did not parse.
    int run(const Script& script, HostLoop& host);
    // Prints the parse errors and the verdict; kUnusable when there are any, kPassed (and
    // nothing printed) otherwise.
    static int reportParseErrors(const Script& script, std::ostream& out, std::ostream& err);

  private:
    int fail(const Script& script, const ScriptStep& step, const std::string& message);
    // The verdict of a run closed or signalled while `step` ran.
    int stopped(const Script& script, const ScriptStep& step);

    std::ostream& out_;
    std::ostream& err_;
    std::string screenshotFolder_;
};

}  // namespace host
