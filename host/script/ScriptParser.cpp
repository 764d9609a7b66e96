/*
 * Turns script text into checked steps. parseFile loads the file and hands its text to parse,
 * which splits each line with tokenize, looks the command up in the registry and lets that command
 * parse its own arguments. A bad line adds an error and parsing goes on, so one pass reports all
 * of them. Each step keeps the command pointer the registry gave, so the registry has to outlive
 * the script.
 */
#include "host/script/ScriptParser.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace host {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

struct Word {
    std::size_t start;
    std::size_t end;
};

// The words of a line up to a comment.
std::vector<Word> splitWords(const std::string& line) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i >= line.size() || line[i] == '#')
            break;
        // A '#' starts a comment only at the beginning of a word; inside one, as in a#b, it is
        // kept.
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        words.push_back({start, i});
    }
    return words;
}

}  // namespace

ScriptTokens ScriptParser::tokenize(const std::string& line, std::string& commandName) {
    ScriptTokens tokens;
    commandName.clear();
    const std::vector<Word> words = splitWords(line);
    if (words.empty())
        return tokens;
    commandName = line.substr(words[0].start, words[0].end - words[0].start);
    if (words.size() == 1)
        return tokens;
    // The offsets in starts count from rest, not from the line: "tap-local  10 20 # x" gives rest
    // "10 20" and starts 0 and 3. Spacing between the arguments stays as written.
    const std::size_t restStart = words[1].start;
    tokens.rest = line.substr(restStart, words.back().end - restStart);
    for (std::size_t i = 1; i < words.size(); ++i) {
        tokens.words.push_back(line.substr(words[i].start, words[i].end - words[i].start));
        tokens.starts.push_back(words[i].start - restStart);
    }
    return tokens;
}

Script ScriptParser::parse(const std::string& fileName, const std::string& text) const {
    Script script;
    script.fileName = fileName;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);  // UTF-8 BOM
        // The word splitter skips a '\r' anyway; it is removed here so that the step's source line
        // does not carry it.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string name;
        const ScriptTokens tokens = tokenize(line, name);
        if (name.empty())
            continue;
        const std::string where = fileName + ":" + std::to_string(number) + ": ";
        const ScriptCommand* command = commands_.find(name);
        if (!command) {
            script.errors.push_back(where + "unknown command '" + name + "'");
            continue;
        }
        ScriptStep step{number, line, command, {}};
        if (std::string error = command->parse(tokens, step.args); !error.empty()) {
            script.errors.push_back(where + command->usage + ": " + error);
            continue;
        }
        script.steps.push_back(std::move(step));
    }
    return script;
}

Script ScriptParser::parseFile(const std::string& path) const {
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(path, ec);
    std::ifstream file;
    if (regular)
        file.open(path, std::ios::binary);
    std::ostringstream content;
    if (file)
        content << file.rdbuf();
    // An empty regular file is no error: the insertion that finds nothing marks content as failed,
    // not file, and parse returns a script without steps.
    if (!regular || !file || file.bad()) {
        Script script;
        script.fileName = path;
        script.errors.push_back(path + ": cannot read the script");
        return script;
    }
    return parse(path, content.str());
}

}  // namespace host
