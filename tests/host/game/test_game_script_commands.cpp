/*
 * Checks how lines of a game script turn into typed argument values or into an error text. The
 * fixture registers the generic commands and then the game's in one registry; a line is split into
 * tokens, its command is looked up by name, and that command parses the rest. Commands are only
 * parsed here, not run, so no game is needed. Tables of good and bad lines cover single commands,
 * and the last test puts a whole script through the parser.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/game/GameScriptCommands.h"
#include "host/script/GenericScriptCommands.h"
#include "host/script/ScriptParser.h"

namespace host {
namespace {

// GoogleTest builds a new fixture for each test, so each one starts from a registry that only
// SetUp has filled.
class GameScriptCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        addGenericScriptCommands(registry);
        // Registration returns false when a name is already taken, so this also shows that the
        // game's names do not clash with the generic ones. A failed ASSERT in SetUp keeps the test
        // body from running.
        ASSERT_TRUE(registerGameScriptCommands(registry));
    }

    // The parse error of one line, "" when it parses; the values land in `args`.
    std::string parseLine(const std::string& line, ScriptArgs& args) const {
        std::string name;
        // tokenize also sets `name`, so it has to come before the lookup.
        const ScriptTokens tokens = ScriptParser::tokenize(line, name);
        const ScriptCommand* command = registry.find(name);
        // An unregistered name comes back as an error text, so a table row fails with a readable
        // message instead of dereferencing null.
        if (!command)
            return "unknown command " + name;
        return command->parse(tokens, args);
    }

    ScriptCommandRegistry registry;
};

TEST_F(GameScriptCommandsTest, EveryGameCommandIsKnownBesideTheGenericOnes) {
    for (const char* name : {"tap-hotspot",
                             "tap-prop",
                             "tap-local",
                             "drag-local",
                             "close-pop",
                             "open-bar",
                             "close-bar",
                             "click-item",
                             "use-item",
                             "drag-item",
                             "menu",
                             "main-menu",
                             "alert",
                             "expect-window",
                             "expect-pop",
                             "expect-item",
                             "expect-no-item",
                             "expect-state",
                             "expect-message",
                             "expect-used-masks",
                             "expect-main-menu",
                             "state",
                             "tap",
                             "settle"})
        EXPECT_NE(registry.find(name), nullptr) << name;
}

TEST_F(GameScriptCommandsTest, RegisteringTwiceReportsTheTakenNames) {
    // SetUp has registered the same names already, so this second call finds them taken.
    EXPECT_FALSE(registerGameScriptCommands(registry));
}

TEST(PropsKindNames, EveryKindRoundTripsAndUnknownNamesAreRefused) {
    // The kinds run from 0 to 17 without a gap. An empty name stops the test, since it could not
    // be turned back into a kind.
    for (int kind = 0; kind < 18; ++kind) {
        const std::string name = propsKindName(kind);
        ASSERT_FALSE(name.empty()) << kind;
        EXPECT_EQ(propsKindByName(name), kind) << name;
    }
    // 18 is the first number past the last kind, and it gives an empty name rather than a failure.
    EXPECT_EQ(propsKindName(18), "");
    // Names are matched by case, and a kind's number is not accepted in place of its name.
    EXPECT_FALSE(propsKindByName("Props_key").has_value());
    EXPECT_FALSE(propsKindByName("7").has_value());
}

// The literal's type matters as much as its value: LL for tags, kinds and counts, double for
// coordinates, std::string for words.
struct GoodLine {
    const char* line;
    std::vector<ScriptValue> values;
};

TEST_F(GameScriptCommandsTest, WellFormedLinesGiveTheirValues) {
    // Item names become kind numbers, and the middle word of drag-item decides how the third
    // argument is read: a tag after to-hotspot, a kind after to-item. So "drag-item Props_RMB_5
    // to-hotspot 4000001" gives 2, "to-hotspot", 4000001. The word none becomes -1, 406 becomes a
    // double for tap-local, and a message keeps its spaces as one value. An optional argument left
    // out adds no value, so "menu exit" gives just one.
    const std::vector<GoodLine> cases = {
        {"tap-hotspot 2000003", {2000003LL}},
        {"tap-prop Props_Key", {6LL}},
        {"tap-local 406 289.5", {406.0, 289.5}},
        {"drag-item Props_RMB_5 to-hotspot 4000001", {2LL, std::string("to-hotspot"), 4000001LL}},
        {"drag-item Props_Banlangen to-item Props_Wanglaoji_Empty",
         {16LL, std::string("to-item"), 8LL}},
        {"menu home", {std::string("home")}},
        {"menu restart yes", {std::string("restart"), std::string("yes")}},
        {"menu exit no", {std::string("exit"), std::string("no")}},
        {"menu exit", {std::string("exit")}},
        {"main-menu continue", {std::string("continue")}},
        {"alert never", {std::string("never")}},
        {"expect-pop none", {-1LL}},
        {"expect-pop 1100002", {1100002LL}},
        {"expect-item Props_Mask", {0LL}},
        {"expect-item Props_Mask 2", {0LL, 2LL}},
        {"expect-state 4000005 50000061", {4000005LL, 50000061LL}},
        {"expect-state 4000005 6000002 1000007", {4000005LL, 6000002LL, 1000007LL}},
        {"expect-message That's not a ring, dearie.", {std::string("That's not a ring, dearie.")}},
    };
    for (const GoodLine& c : cases) {
        // New for each row, so values from one line cannot show up in the next.
        ScriptArgs args;
        EXPECT_EQ(parseLine(c.line, args), "") << c.line;
        // Compares the number and order of the values too, so a surplus or missing one fails.
        EXPECT_EQ(args.values(), c.values) << c.line;
    }
}

struct BadLine {
    const char* line;
    const char* error;  // a part of the error text
};

TEST_F(GameScriptCommandsTest, MalformedLinesNameWhatIsWrong) {
    // The number of arguments expected can depend on the first word: menu restart takes up to 2,
    // menu home only 1. The count is reported ahead of a wrong word, so "drag-item Props_Key
    // 4000007" is told it has 2 of 3 arguments, not that 4000007 is no direction.
    const std::vector<BadLine> cases = {
        {"tap-hotspot", "expected 1 argument"},
        {"tap-hotspot 20.5", "argument 1"},
        {"tap-prop Props_Nothing", "expected an item kind (Props_...), found 'Props_Nothing'"},
        {"tap-prop", "expected 1 argument, found 0"},
        {"click-item Props_Key Props_Mask", "expected 1 argument, found 2"},
        {"drag-item Props_Key 4000007", "expected 3 arguments, found 2"},
        {"drag-item Props_Key onto 4000007", "expected to-hotspot or to-item, found 'onto'"},
        {"drag-item Props_Key to-hotspot Props_Mask", "argument 3"},
        {"drag-item Props_Key to-item 4000007", "argument 3: expected an item kind"},
        {"menu", "expected 1 argument, found 0"},
        {"menu restart yes now", "expected 2 arguments, found 3"},
        {"menu home yes", "expected 1 argument, found 2"},
        {"menu exit maybe", "expected yes or no, found 'maybe'"},
        {"menu settings", "expected home, restart or exit"},
        {"main-menu share", "expected play, continue or settings"},
        {"alert later", "expected yes or never"},
        {"expect-pop nothing", "expected a window tag or none"},
        {"expect-item Props_Mask two", "argument 2"},
        {"expect-item Props_Mask 1 2", "expected 2 arguments, found 3"},
        {"expect-no-item Props_Mask 1", "expected 1 argument, found 2"},
        {"expect-state 4000005", "argument"},
        {"expect-used-masks", "argument"},
        {"close-pop now", "argument"},
    };
    for (const BadLine& c : cases) {
        ScriptArgs args;
        const std::string error = parseLine(c.line, args);
        // A line that parses by mistake gives an empty error, which contains none of the expected
        // parts and so fails here as well.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.line << " gave '" << error << "'";
    }
}

TEST_F(GameScriptCommandsTest, AScriptWithBadGameLinesIsRefusedWithTheirLineNumbers) {
    const Script script = ScriptParser(registry).parse("walk.txt",
                                                       "wait 12\n"
                                                       "tap-hotspot 2000003\n"
                                                       "tap-prop Props_Mask\n"
                                                       "use-item Mask\n"
                                                       "# a comment\n"
                                                       "menu restart perhaps\n");
    // Two errors show that parsing goes on after the first bad line. The ASSERT guards the two
    // indexed reads below.
    ASSERT_EQ(script.errors.size(), 2u);
    EXPECT_NE(script.errors[0].find("walk.txt:4:"), std::string::npos) << script.errors[0];
    // The comment on the fifth line still counts, so the last error is reported at 6 and not 5.
    EXPECT_NE(script.errors[1].find("walk.txt:6:"), std::string::npos) << script.errors[1];
}

}  // namespace
}  // namespace host
