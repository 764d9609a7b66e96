// docs/automation.md is the script language's reference for users; these tests keep it in step
// with the parser: every command the parser knows has a row, every row's form is the command's
// usage text, and every example line (the rows' and the short example's) parses.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/game/GameInvariants.h"
#include "host/game/GameScriptCommands.h"
#include "host/game/HintTable.h"
#include "host/game/LiveReload.h"
#include "host/script/GenericScriptCommands.h"
#include "host/script/ScriptParser.h"

#ifndef EMBERVALE_AUTOMATION_DOC
#error "EMBERVALE_AUTOMATION_DOC must name docs/automation.md"
#endif

namespace host {
namespace {

// One row of a command table: | `form` | `example` | effect |
struct CommandRow {
    int line = 0;
    std::string form;
    std::string example;
};

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The cells of a table line, split at '|' but not at the table's escape "\|".
std::vector<std::string> tableCells(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (line[i] == '|') {
            cells.push_back(trim(cell));
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return cells;
}

// "`text`" to "text"; empty when the cell is not one code span.
std::string codeSpan(const std::string& cell) {
    if (cell.size() < 2 || cell.front() != '`' || cell.back() != '`')
        return {};
    return cell.substr(1, cell.size() - 2);
}

struct AutomationDoc {
    std::vector<CommandRow> rows;
    std::vector<std::string> exampleScript;
    std::string error;
};

// Command tables are the tables headed "| command | example | effect |"; the short example is
// the indented block under "## A short example".
AutomationDoc readDoc(const std::string& path) {
    AutomationDoc doc;
    std::ifstream in(path);
    if (!in) {
        doc.error = "cannot read " + path;
        return doc;
    }
    std::string line;
    int number = 0;
    bool inCommandTable = false;
    bool inExample = false;
    while (std::getline(in, line)) {
        ++number;
        if (line.rfind("## ", 0) == 0)
            inExample = line == "## A short example";
        else if (inExample && line.rfind("    ", 0) == 0)
            doc.exampleScript.push_back(line.substr(4));
        if (line.rfind("|", 0) != 0) {
            inCommandTable = false;
            continue;
        }
        const std::vector<std::string> cells = tableCells(line);
        if (cells == std::vector<std::string>{"command", "example", "effect"}) {
            inCommandTable = true;
            continue;
        }
        if (!inCommandTable || line.rfind("|---", 0) == 0)
            continue;
        if (cells.size() != 3) {
            doc.error = path + ":" + std::to_string(number) + ": expected 3 cells";
            return doc;
        }
        doc.rows.push_back({number, codeSpan(cells[0]), codeSpan(cells[1])});
    }
    return doc;
}

std::string commandName(const std::string& line) {
    std::string name;
    ScriptParser::tokenize(line, name);
    return name;
}

class AutomationDocTest : public ::testing::Test {
  protected:
    void SetUp() override {
        addGenericScriptCommands(registry);
        ASSERT_TRUE(registerGameScriptCommands(registry));
        ASSERT_TRUE(invariants.registerCommands(registry));
        ASSERT_TRUE(host::registerHintCommand(registry, ""));
        ASSERT_TRUE(host::LiveReload::registerCommands(registry, nullptr));
        doc = readDoc(EMBERVALE_AUTOMATION_DOC);
        ASSERT_EQ(doc.error, "");
        ASSERT_FALSE(doc.rows.empty());
    }

    std::string where(const CommandRow& row) const {
        return std::string(EMBERVALE_AUTOMATION_DOC) + ":" + std::to_string(row.line);
    }

    // The game's host has the monkey's checks as commands too.
    GameInvariants invariants;
    ScriptCommandRegistry registry;
    AutomationDoc doc;
};

TEST_F(AutomationDocTest, EveryCommandTheParserKnowsHasExactlyOneRow) {
    std::map<std::string, int> rowsByName;
    for (const CommandRow& row : doc.rows)
        ++rowsByName[commandName(row.form)];
    for (const std::string& name : registry.names()) {
        EXPECT_EQ(rowsByName[name], 1) << "'" << name << "' needs one row in the command tables";
    }
}

TEST_F(AutomationDocTest, EveryRowIsACommandWithItsUsageAsTheForm) {
    for (const CommandRow& row : doc.rows) {
        const ScriptCommand* command = registry.find(commandName(row.form));
        ASSERT_NE(command, nullptr) << where(row) << ": no command '" << row.form << "'";
        EXPECT_EQ(row.form, command->usage) << where(row);
    }
}

TEST_F(AutomationDocTest, EveryRowsExampleParsesAsThatCommand) {
    const ScriptParser parser(registry);
    for (const CommandRow& row : doc.rows) {
        ASSERT_NE(row.example, "") << where(row) << ": the example is one code span";
        EXPECT_EQ(commandName(row.example), commandName(row.form)) << where(row);
        const Script script = parser.parse(where(row), row.example);
        EXPECT_TRUE(script.ok()) << (script.ok() ? "" : script.errors.front());
        EXPECT_EQ(script.steps.size(), 1u) << where(row);
    }
}

TEST_F(AutomationDocTest, TheShortExampleParses) {
    ASSERT_FALSE(doc.exampleScript.empty());
    std::ostringstream text;
    for (const std::string& line : doc.exampleScript)
        text << line << '\n';
    const Script script = ScriptParser(registry).parse("example", text.str());
    EXPECT_TRUE(script.ok()) << (script.ok() ? "" : script.errors.front());
    EXPECT_GT(script.steps.size(), 5u);
}

// The reader itself: the escape of a table cell and the end of a table.
TEST(AutomationDocReader, SplitsCellsAtBarsButNotAtEscapedOnes) {
    EXPECT_EQ(tableCells("| `a\\|b` | `x` | y |"), (std::vector<std::string>{"`a|b`", "`x`", "y"}));
    EXPECT_EQ(codeSpan("`wait S`"), "wait S");
    EXPECT_EQ(codeSpan("wait S"), "");
}

}  // namespace
}  // namespace host
