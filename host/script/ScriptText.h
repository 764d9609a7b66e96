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
};

}  // namespace host
