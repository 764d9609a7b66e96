#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace host {

class ScriptContext;

// What one script line did.
struct StepResult {
    enum class Kind { Continue, Fail, Quit };
    Kind kind = Kind::Continue;
    // For failures: "expected ..., found ...".
    std::string message;

    static StepResult ok() { return {}; }
    static StepResult quit() { return {Kind::Quit, {}}; }
    static StepResult fail(const std::string& expected, const std::string& found) {
        return {Kind::Fail, "expected " + expected + ", found " + found};
    }
    bool failed() const { return kind == Kind::Fail; }
};

// The words of a script line after the command name. `rest` is the same text unsplit (leading
// and trailing blanks removed), for commands whose last argument is free text.
struct ScriptTokens {
    std::vector<std::string> words;
    std::string rest;
    // Where each word starts in `rest`.
    std::vector<std::size_t> starts;

    // The unsplit text from word i to the end of the line; empty past the last word.
    std::string textFrom(std::size_t i) const {
        return i < starts.size() ? rest.substr(starts[i]) : std::string();
    }
};

using ScriptValue = std::variant<double, long long, std::string>;

// The checked arguments of a line, in order. Accessors assume the parser stored that type.
class ScriptArgs {
  public:
    void add(ScriptValue value) { values_.push_back(std::move(value)); }
    std::size_t size() const { return values_.size(); }
    double number(std::size_t i) const;
    int integer(std::size_t i) const;
    const std::string& text(std::size_t i) const;
    const std::vector<ScriptValue>& values() const { return values_; }

  private:
    std::vector<ScriptValue> values_;
};

// Argument types the table-driven parser checks.
enum class ArgKind {
    Number,       // any finite number
    DesignX,      // a design x: a number, or left+N / right-N from the window's edge (a text)
    NonNegative,  // a finite number >= 0 (durations)
    Integer,      // a whole number (tags, counts)
    Word,         // one word as it stands
    Text,         // the rest of the line; only last
};

// A command the script language knows: its name, how its arguments are parsed and what it
// does. Game commands are added from their own files through the registry.
struct ScriptCommand {
    // Checks and converts the arguments; returns an error text, empty on success.
    using Parser = std::function<std::string(const ScriptTokens&, ScriptArgs&)>;
    using Executor = std::function<StepResult(ScriptContext&, const ScriptArgs&)>;

    std::string name;
    std::string usage;  // "tap X Y"
    Parser parse;
    Executor run;
    // Runs also after the application ended itself (a script otherwise fails there).
    bool runsAfterEnd = false;
};

// A parser for a fixed list of arguments followed by optional ones.
ScriptCommand::Parser argumentsOf(std::vector<ArgKind> required,
                                  std::vector<ArgKind> optional = {});

// Converts one word; returns an error text, empty on success.
std::string parseScriptValue(ArgKind kind, const std::string& word, ScriptValue& value);

class ScriptCommandRegistry {
  public:
    // False (and nothing changes) when the name is taken or the command is incomplete.
    bool add(ScriptCommand command);
    // Shorthand for commands with a fixed argument list.
    bool add(const std::string& name, const std::string& usage, std::vector<ArgKind> required,
             ScriptCommand::Executor run);
    // Null when unknown. Pointers stay valid while the registry lives.
    const ScriptCommand* find(const std::string& name) const;
    std::vector<std::string> names() const;

  private:
    std::map<std::string, ScriptCommand> commands_;
};

}  // namespace host
