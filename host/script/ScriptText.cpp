/*
 * Builds script text by joining strings. The launch and step functions place the newlines and the
 * `settle` lines, while the tap and expect functions return one bare command line, ready to be
 * passed to them as a step. Text arguments go in unchanged, so a space inside one becomes a word
 * break when the line is parsed.
 */
#include "host/script/ScriptText.h"

namespace host {

std::vector<std::string> ScriptText::launchPrelude() {
    return {"wait 12", "settle"};
}

std::string ScriptText::launchPreludeText() {
    std::string text;
    // The newline goes before every line but the first, so the result is "wait 12\nsettle" without
    // one at the end; playScript adds that itself.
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
    // One step "tap-hotspot 3" gives "wait 12\nsettle\ntap-hotspot 3\nsettle\n": unlike
    // settledSteps, the last step is settled too.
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

std::string ScriptText::tapHotspot(int hotspot) {
    return "tap-hotspot " + std::to_string(hotspot);
}

std::string ScriptText::tapProp(const std::string& kind) {
    return "tap-prop " + kind;
}

std::string ScriptText::tapLocal(int x, int y) {
    return "tap-local " + std::to_string(x) + " " + std::to_string(y);
}

std::string ScriptText::expectWindow(int window) {
    return "expect-window " + std::to_string(window);
}

std::string ScriptText::expectPop(int pop) {
    // Every negative number is written as `none`, not just -1; 0 is still a pop-up number.
    return "expect-pop " + (pop < 0 ? std::string("none") : std::to_string(pop));
}

std::string ScriptText::expectItem(const std::string& kind, int count) {
    return "expect-item " + kind + " " + std::to_string(count);
}

std::string ScriptText::expectNoItem(const std::string& kind) {
    return "expect-no-item " + kind;
}

std::string ScriptText::expectState(int hotspot, const std::string& state, int window) {
    return "expect-state " + std::to_string(hotspot) + " " + state + " " + std::to_string(window);
}

std::string ScriptText::expectStateIndex(int hotspot, int index, int window) {
    return "expect-state-index " + std::to_string(hotspot) + " " + std::to_string(index) + " " +
           std::to_string(window);
}

std::string ScriptText::expectUsedMasks(int masks) {
    return "expect-used-masks " + std::to_string(masks);
}

}  // namespace host
