#include "ScriptDriver.h"

#include "ScriptContext.h"

namespace host {

int ScriptDriver::reportParseErrors(const Script& script, std::ostream& err) {
    for (const auto& error : script.errors)
        err << error << '\n';
    return script.ok() ? kPassed : kUnusable;
}

int ScriptDriver::run(const Script& script, HostLoop& host) {
    if (!script.ok())
        return reportParseErrors(script, err_);
    ScriptContext context(host, out_);
    int verdict = kPassed;
    for (const auto& step : script.steps) {
        // Lines left after the application ended did not run: the script did not pass.
        if (host.shouldStop()) {
            verdict = fail(script, step, "expected the application running, found it ended");
            break;
        }
        const StepResult result = step.command->run(context, step.args);
        if (result.failed()) {
            verdict = fail(script, step, result.message);
            break;
        }
        if (result.kind == StepResult::Kind::Quit)
            break;
    }
    // A gesture left open must not reach the game as a finger that never lifts.
    host.touches().cancelAll();
    out_.flush();
    return verdict;
}

int ScriptDriver::fail(const Script& script, const ScriptStep& step, const std::string& message) {
    err_ << script.fileName << ':' << step.line << ": " << message << '\n';
    err_.flush();
    return kFailed;
}

}  // namespace host
