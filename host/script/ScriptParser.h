#pragma once

#include <string>
#include <vector>

#include "host/script/ScriptCommandRegistry.h"

namespace host {

// One command line of a script, checked and ready to run.
struct ScriptStep {
    int line = 0;
    std::string source;  // the line as written
    const ScriptCommand* command = nullptr;
    ScriptArgs args;
};

struct Script {
    std::string fileName;
    std::vector<ScriptStep> steps;
    // "FILE:LINE: what is wrong", one per bad line; the script runs only when there is none.
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

// Reads a whole script before anything runs, so a typo on the last line is reported before
// minutes of play: one command a line, blank lines skipped, a word starting with '#' begins a
// comment that runs to the end of the line.
class ScriptParser {
  public:
    explicit ScriptParser(const ScriptCommandRegistry& commands) : commands_(commands) {}

    Script parse(const std::string& fileName, const std::string& text) const;
    // An unreadable file gives a script with one error naming the file.
    Script parseFile(const std::string& path) const;

    // Splits a line into its command name and the tokens after it (comment removed). An empty
    // name means the line holds no command.
    static ScriptTokens tokenize(const std::string& line, std::string& commandName);

  private:
    const ScriptCommandRegistry& commands_;
};

}  // namespace host
