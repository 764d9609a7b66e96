#pragma once

#include <string>
#include <vector>

namespace host {

// The one writer of script text that the host's tools generate (the explorer's paths and
// walkthroughs, the resume checks, the monkey's start): what a launch begins with, and how the
// steps of a path follow each other.
class ScriptText {
  public:
    // The launch as the headless host plays it: the loading screen waited out (12 s), then the
    // game settled.
    static std::vector<std::string> launchPrelude();
    static std::string launchPreludeText();

    // Steps one after another, each given time to settle before the next ("a\nsettle\nb").
    static std::string settledSteps(const std::vector<std::string>& steps);
    // A whole script: the prelude, then every step followed by `settle`, one line each.
    static std::string playScript(const std::vector<std::string>& steps);
    // Lines as script text, each ended by a newline.
    static std::string lines(const std::vector<std::string>& lines);

    // The command lines the tools write, each in the form the parser reads back.
    static std::string tapHotspot(int hotspot);
    static std::string tapProp(const std::string& kind);
    static std::string tapLocal(int x, int y);
    static std::string expectWindow(int window);
    // "expect-pop none" for no pop-up (-1).
    static std::string expectPop(int pop);
    static std::string expectItem(const std::string& kind, int count);
    static std::string expectNoItem(const std::string& kind);
    static std::string expectState(int hotspot, const std::string& state, int window);
    static std::string expectStateIndex(int hotspot, int index, int window);
    static std::string expectUsedMasks(int masks);
};

}  // namespace host
