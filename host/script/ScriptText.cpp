#include "host/script/ScriptText.h"

namespace host {

std::vector<std::string> ScriptText::launchPrelude() {
    return {"wait 12", "settle"};
}

std::string ScriptText::launchPreludeText() {
    std::string text;
    for (const std::string& line : launchPrelude())
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

std::string ScriptText::settledSteps(const std::vector<std::string>& steps) {
    std::string script;
    for (const std::string& step : steps)
        script += (script.empty() ? "" : "\nsettle\n") + step;
    return script;
}

std::string ScriptText::playScript(const std::vector<std::string>& steps) {
    std::string script = launchPreludeText() + "\n";
    for (const std::string& step : steps)
        script += step + "\nsettle\n";
    return script;
}

std::string ScriptText::lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

}  // namespace host
