/*
 * Turns the words of a script line into typed arguments and keeps the table of commands by name.
 * argumentsOf() builds a parser from lists of argument kinds; that parser converts words with
 * parseScriptValue(), and an executor later reads the results back through ScriptArgs. Errors
 * travel as text, with an empty string meaning success, and name the argument's position counted
 * from 1. When a parser reports an error, the arguments converted before it are already in
 * ScriptArgs, so a caller has to discard them.
 */
#include "host/script/ScriptCommandRegistry.h"

#include <charconv>

#include <cmath>
#include <limits>
#include "host/core/DesignSpace.h"

namespace host {

namespace {

const char* kindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::Number:
            return "a number";
        case ArgKind::DesignX:
            return "a number, left+N or right-N";
        case ArgKind::NonNegative:
            return "a number of at least 0";
        case ArgKind::Integer:
            return "a whole number";
        case ArgKind::Word:
            return "a word";
        case ArgKind::Text:
            return "a text";
    }
    return "a value";
}

// The whole word must be a finite number: "12px" fails because ptr stops early, and "inf" is taken
// by from_chars but refused by isfinite.
bool parseDouble(const std::string& word, double& value) {
    const char* begin = word.data();
    const char* end = begin + word.size();
    if (begin != end && *begin == '+')
        ++begin;  // from_chars does not take a leading '+'
    auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end && begin != end && std::isfinite(value);
}

// Parses wide and then limits the value to int, so ScriptArgs::integer() can narrow it without
// loss. A leading '+' is not skipped here, so "+5" is refused.
bool parseInteger(const std::string& word, long long& value) {
    const char* begin = word.data();
    const char* end = begin + word.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end && begin != end &&
           value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

std::string countText(std::size_t required, std::size_t optional) {
    if (optional == 0)
        return std::to_string(required);
    return std::to_string(required) + " to " + std::to_string(required + optional);
}

}  // namespace

// Whole numbers are widened, so a command can read either kind as a number. An index past the end
// or a text value throws.
double ScriptArgs::number(std::size_t i) const {
    if (const auto* v = std::get_if<double>(&values_.at(i)))
        return *v;
    return static_cast<double>(std::get<long long>(values_.at(i)));
}

int ScriptArgs::integer(std::size_t i) const {
    return static_cast<int>(std::get<long long>(values_.at(i)));
}

const std::string& ScriptArgs::text(std::size_t i) const {
    return std::get<std::string>(values_.at(i));
}

std::string parseScriptValue(ArgKind kind, const std::string& word, ScriptValue& value) {
    // For example, "wait -1" gives "expected a number of at least 0, found '-1'".
    const std::string wrong = std::string("expected ") + kindName(kind) + ", found '" + word + "'";
    switch (kind) {
        case ArgKind::Number:
        case ArgKind::NonNegative: {
            double number = 0;
            if (!parseDouble(word, number))
                return wrong;
            if (kind == ArgKind::NonNegative && number < 0)
                return wrong;
            value = number;
            return {};
        }
        case ArgKind::DesignX: {
            const std::optional<DesignX> x = parseDesignX(word);
            if (!x)
                return wrong;
            // The stored type tells the two forms apart later: ScriptContext::designX() takes a
            // number as it is and parses a text again.
            if (x->edge == DesignEdge::None) {
                value = x->offset;
            } else {
                value = word;  // resolved against the window when the line runs
            }
            return {};
        }
        case ArgKind::Integer: {
            long long number = 0;
            if (!parseInteger(word, number))
                return wrong;
            value = number;
            return {};
        }
        case ArgKind::Word:
        case ArgKind::Text:
            if (word.empty())
                return wrong;
            value = word;
            return {};
    }
    return wrong;
}

ScriptCommand::Parser argumentsOf(std::vector<ArgKind> required, std::vector<ArgKind> optional) {
    return [required = std::move(required), optional = std::move(optional)](
               const ScriptTokens& tokens, ScriptArgs& args) -> std::string {
        const bool endsWithText = !required.empty() && required.back() == ArgKind::Text;
        if (endsWithText) {
            // Everything after the fixed words is the text, blanks inside included.
            const std::size_t fixed = required.size() - 1;
            // At least one word must be left for the text: "screenshot" alone has fixed = 0 and no
            // words, so it fails with "expected at least 1 argument, found 0".
            if (tokens.words.size() <= fixed) {
                return "expected at least " + std::to_string(required.size()) + " argument" +
                       (required.size() == 1 ? "" : "s") + ", found " +
                       std::to_string(tokens.words.size());
            }
            for (std::size_t i = 0; i < fixed; ++i) {
                ScriptValue value;
                if (auto error = parseScriptValue(required[i], tokens.words[i], value);
                    !error.empty()) {
                    return "argument " + std::to_string(i + 1) + ": " + error;
                }
                args.add(std::move(value));
            }
            args.add(tokens.textFrom(fixed));
            return {};
        }
        const std::size_t count = tokens.words.size();
        // Catches missing and surplus words: down takes 2 to 3, so "down 10" gives "expected 2 to
        // 3 arguments, found 1".
        if (count < required.size() || count > required.size() + optional.size()) {
            return "expected " + countText(required.size(), optional.size()) + " argument" +
                   (required.size() + optional.size() == 1 ? "" : "s") + ", found " +
                   std::to_string(count);
        }
        for (std::size_t i = 0; i < count; ++i) {
            // Past the required kinds the index restarts in the optional list: for down, word 2
            // uses optional[0].
            const ArgKind kind = i < required.size() ? required[i] : optional[i - required.size()];
            ScriptValue value;
            if (auto error = parseScriptValue(kind, tokens.words[i], value); !error.empty()) {
                return "argument " + std::to_string(i + 1) + ": " + error;
            }
            args.add(std::move(value));
        }
        return {};
    };
}

bool ScriptCommandRegistry::add(ScriptCommand command) {
    // An empty parser or executor is refused here, because calling an empty std::function throws.
    if (command.name.empty() || !command.parse || !command.run)
        return false;
    if (commands_.count(command.name))
        return false;
    // Copied first, because the move below takes command.name along with the rest.
    const std::string name = command.name;
    commands_.emplace(name, std::move(command));
    return true;
}

// Commands added this way take no optional arguments and keep runsAfterEnd false.
bool ScriptCommandRegistry::add(const std::string& name, const std::string& usage,
                                std::vector<ArgKind> required, ScriptCommand::Executor run) {
    return add(ScriptCommand{name, usage, argumentsOf(std::move(required)), std::move(run)});
}

const ScriptCommand* ScriptCommandRegistry::find(const std::string& name) const {
    auto it = commands_.find(name);
    // Points into the map, whose nodes stay in place when more commands are added.
    return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> ScriptCommandRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, command] : commands_)
        out.push_back(name);
    return out;
}

}  // namespace host
