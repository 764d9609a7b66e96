#include "host/script/ScriptDriver.h"

#include "host/core/QuitSignals.h"
#include "host/script/ScriptContext.h"

namespace host {

int ScriptDriver::reportParseErrors(const Script& script, std::ostream& out, std::ostream& err) {
    if (script.ok())
        return kPassed;
    for (const auto& error : script.errors)
        err << error << '\n';
    err.flush();
    const std::size_t bad = script.errors.size();
    out << "not run: " << script.fileName << " has " << bad << " bad line" << (bad == 1 ? "" : "s")
        << std::endl;
    return kUnusable;
}

int ScriptDriver::run(const Script& script, HostLoop& host) {
    if (!script.ok())
        return reportParseErrors(script, out_, err_);
    ScriptContext context(host, out_);
    context.setScreenshotFolder(screenshotFolder_);
    int verdict = kPassed;
    std::size_t linesRun = 0;
    for (const auto& step : script.steps) {
        // Closed or signalled during the launch, before the first line.
        if (host.isQuitRequested()) {
            verdict = stopped(script, step);
            break;
        }
        // Lines left after the application ended did not run: the script did not pass.
        if (host.shouldStop() && !(step.command->runsAfterEnd && !host.isQuitRequested())) {
            verdict = fail(script, step, "expected the application running, found it ended");
            break;
        }
        const StepResult result = step.command->run(context, step.args);
        // Closed or signalled while this line ran: the host saves and stops, and a script
        // that did not run to its end did not pass.
        if (host.isQuitRequested()) {
            verdict = stopped(script, step);
            break;
        }
        if (result.failed()) {
            verdict = fail(script, step, result.message);
            break;
        }
        ++linesRun;
        if (result.kind == StepResult::Kind::Quit)
            break;
    }
    // A gesture left open must not reach the game as a finger that never lifts.
    host.touches().cancelAll();
    if (verdict == kPassed)
        out_ << "passed: " << linesRun << " line" << (linesRun == 1 ? "" : "s") << '\n';
    out_.flush();
    return verdict;
}

// The failing line is the verdict: the last line on stdout, where it does not drown in the
// game's log.
int ScriptDriver::fail(const Script& script, const ScriptStep& step, const std::string& message) {
    out_ << script.fileName << ':' << step.line << ": " << message << '\n';
    out_.flush();
    return kFailed;
}

int ScriptDriver::stopped(const Script& script, const ScriptStep& step) {
    const int signal = QuitSignals::received();
    const std::string why = signal ? std::string("stopped by ") + QuitSignals::name(signal)
                                   : std::string("stopped: the window was closed");
    out_ << script.fileName << ':' << step.line << ": " << why << " while this line ran\n";
    out_.flush();
    return kFailed;
}

}  // namespace host
