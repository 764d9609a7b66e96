/*
 * Checks how script text becomes steps and how the command registry guards its entries. Each test
 * builds its own registry, hands it to a ScriptParser and looks at the Script that comes back,
 * which carries both steps and errors. Two tables drive the single-line cases: one lists lines
 * with the values they convert to, the other lists lines with the message they must cause. The
 * remaining tests cover line numbering, byte order marks, files and refused registrations. No step
 * is ever run here.
 */
#include <gtest/gtest.h>

#include "common/case_names.h"

#include <filesystem>
#include <fstream>

#include "host/script/GenericScriptCommands.h"
#include "host/script/ScriptContext.h"
#include "host/script/ScriptParser.h"

namespace {

using host::ArgKind;
using host::Script;
using host::ScriptArgs;
using host::ScriptCommand;
using host::ScriptCommandRegistry;
using host::ScriptContext;
using host::ScriptParser;
using host::ScriptValue;
using host::StepResult;

// Stands in as the action of the commands the tests add. The tests stop at parsing, so its result
// is not looked at; it exists because the registry refuses a command that is incomplete.
StepResult nothing(ScriptContext&, const ScriptArgs&) {
    return StepResult::ok();
}

// The generic commands plus two shaped like the game's: optional and free-text arguments.
ScriptCommandRegistry makeRegistry() {
    // Built anew for every caller, so the commands one test adds cannot change what another test
    // parses.
    ScriptCommandRegistry registry;
    host::addGenericScriptCommands(registry);
    // The second list holds the optional kinds: "expect-state 5 2" and "expect-state 5 2 1000003"
    // both parse, while one argument is reported as "expected 2 to 3 arguments".
    registry.add(ScriptCommand{
        "expect-state", "expect-state TAG STATE [WINDOW]",
        host::argumentsOf({ArgKind::Integer, ArgKind::Integer}, {ArgKind::Integer}), nothing});
    // A Text argument takes the rest of the line as one value, inner spaces included, instead of
    // one word.
    registry.add("expect-message", "expect-message TEXT", {ArgKind::Text}, nothing);
    return registry;
}

// One accepted line with the command it must resolve to. The type of each value counts too:
// coordinates and seconds are doubles, while fingers, tags and states are written with LL as whole
// numbers.
struct GoodLine {
    std::string line;
    std::string command;
    std::vector<ScriptValue> values;
};

class ScriptParserAccepts : public testing::TestWithParam<GoodLine> {};

// The parser is a temporary that is gone after the parse, so the Script must stand without it. The
// registry is a named local and outlives the script, whose steps reach their command through a
// pointer.
TEST_P(ScriptParserAccepts, TheLineWithItsConvertedArguments) {
    const ScriptCommandRegistry registry = makeRegistry();
    const Script script = ScriptParser(registry).parse("t.script", GetParam().line);
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // the empty error list of a good script.
    ASSERT_TRUE(script.ok()) << script.errors.front();
    // An ASSERT, because the checks below index steps[0] and must not run on an empty list.
    ASSERT_EQ(script.steps.size(), 1u);
    EXPECT_EQ(script.steps[0].command->name, GetParam().command);
    EXPECT_EQ(script.steps[0].args.values(), GetParam().values);
    EXPECT_EQ(script.steps[0].line, 1);
}

using V = std::vector<ScriptValue>;
// Blanks and tabs separate words, and a '#' that starts a word ends the line: "  wait\t2   # two
// seconds" gives just 2.0. Text loses its outer spaces but keeps the inner ones, so the three
// spaces in "The door   is locked" survive. A signed number such as "+20.5" becomes 20.5, whereas
// "left+40" stays a string.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptParserAccepts,
    testing::Values(GoodLine{"wait 1.5", "wait", V{1.5}}, GoodLine{"wait 0", "wait", V{0.0}},
                    GoodLine{"  wait\t2   # two seconds", "wait", V{2.0}},
                    GoodLine{"tap 512 384", "tap", V{512.0, 384.0}},
                    GoodLine{"tap -10 +20.5", "tap", V{-10.0, 20.5}},
                    GoodLine{"drag 1 2 3 4", "drag", V{1.0, 2.0, 3.0, 4.0}},
                    GoodLine{"down 1 2", "down", V{1.0, 2.0}},
                    GoodLine{"move 1 2", "move", V{1.0, 2.0}},
                    GoodLine{"up 1 2", "up", V{1.0, 2.0}},
                    GoodLine{"down 1 2 2", "down", V{1.0, 2.0, 2LL}},
                    GoodLine{"move 1 2 10", "move", V{1.0, 2.0, 10LL}},
                    GoodLine{"cancel", "cancel", V{}}, GoodLine{"cancel 2", "cancel", V{2LL}},
                    // x tied to a window edge, resolved when the line runs
                    GoodLine{"down left+40 60", "down", V{std::string("left+40"), 60.0}},
                    GoodLine{"drag right-55.5 45 512 384", "drag",
                             V{std::string("right-55.5"), 45.0, 512.0, 384.0}},
                    GoodLine{"set step-wait 0.25", "set", V{std::string("step-wait"), 0.25}},
                    GoodLine{"screenshot shots/first frame.png", "screenshot",
                             V{std::string("shots/first frame.png")}},
                    GoodLine{"settle", "settle", V{}}, GoodLine{"background", "background", V{}},
                    GoodLine{"foreground", "foreground", V{}}, GoodLine{"quit # done", "quit", V{}},
                    GoodLine{"expect-state 5 2", "expect-state", V{5LL, 2LL}},
                    GoodLine{"expect-state 5 2 1000003", "expect-state", V{5LL, 2LL, 1000003LL}},
                    GoodLine{"expect-message  The door   is locked  # spaces inside stay",
                             "expect-message", V{std::string("The door   is locked")}},
                    // A '#' inside a word is not a comment.
                    GoodLine{"expect-message room#2", "expect-message", V{std::string("room#2")}}),
    [](const testing::TestParamInfo<GoodLine>& info) {
        // GoogleTest wants unique case names of plain letters, digits and underscores. The lines
        // hold spaces and signs and some begin alike, so the name is made from the index as well
        // as the text.
        return testing_env::caseName(info.index, info.param.line);
    });

// The error is given without its "file:line: " prefix, which the test puts in front itself.
struct BadLine {
    std::string line;
    std::string error;
};

class ScriptParserRejects : public testing::TestWithParam<BadLine> {};

TEST_P(ScriptParserRejects, TheLineWithFileLineAndWhatIsWrong) {
    const ScriptCommandRegistry registry = makeRegistry();
    const Script script = ScriptParser(registry).parse("bad.script", "\n" + GetParam().line);
    // A bad line gives exactly one error and, as checked below, no half-converted step.
    ASSERT_EQ(script.errors.size(), 1u);
    EXPECT_EQ(script.errors[0], "bad.script:2: " + GetParam().error);
    EXPECT_TRUE(script.steps.empty());
}

// Apart from unknown commands, each message starts with the usage text of the command. Limits are
// tried just outside their range: fingers 0 and 11 are refused, while 10 is accepted in the table
// above. An edge such as "left+2" is valid only for x, so "move 1 left+2" fails at argument 2.
// 99999999999 is refused as a whole number because it is beyond 32 bits, although a long long
// could hold it.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptParserRejects,
    testing::Values(
        BadLine{"jump 1", "unknown command 'jump'"}, BadLine{"Tap 1 2", "unknown command 'Tap'"},
        BadLine{"tap 1", "tap X Y: expected 2 arguments, found 1"},
        BadLine{"tap 1 2 3", "tap X Y: expected 2 arguments, found 3"},
        BadLine{"tap a 2", "tap X Y: argument 1: expected a number, left+N or right-N, found 'a'"},
        BadLine{
            "down left40 2",
            "down X Y [FINGER]: argument 1: expected a number, left+N or right-N, found 'left40'"},
        BadLine{
            "up right+ 2",
            "up X Y [FINGER]: argument 1: expected a number, left+N or right-N, found 'right+'"},
        BadLine{"move 1 left+2",
                "move X Y [FINGER]: argument 2: expected a number, found 'left+2'"},
        BadLine{"drag 1 2 3 4x", "drag X1 Y1 X2 Y2: argument 4: expected a number, found '4x'"},
        BadLine{"wait -1", "wait S: argument 1: expected a number of at least 0, found '-1'"},
        BadLine{"wait nan", "wait S: argument 1: expected a number of at least 0, found 'nan'"},
        BadLine{"wait inf", "wait S: argument 1: expected a number of at least 0, found 'inf'"},
        BadLine{"wait 1s", "wait S: argument 1: expected a number of at least 0, found '1s'"},
        BadLine{"wait", "wait S: expected 1 argument, found 0"},
        BadLine{"down 1 2 0", "down X Y [FINGER]: argument 3: expected a finger 1 to 10, found 0"},
        BadLine{"up 1 2 11", "up X Y [FINGER]: argument 3: expected a finger 1 to 10, found 11"},
        BadLine{"move 1 2 1.5",
                "move X Y [FINGER]: argument 3: expected a whole number, found '1.5'"},
        BadLine{"cancel 1 2", "cancel [FINGER]: expected 0 to 1 argument, found 2"},
        BadLine{"settle now", "settle: expected 0 arguments, found 1"},
        BadLine{"set step-wait", "set step-wait S: expected 2 arguments, found 1"},
        BadLine{"set speed 2", "set step-wait S: argument 1: expected step-wait, found 'speed'"},
        BadLine{"set step-wait -0.5",
                "set step-wait S: argument 2: expected a number of at least 0, found '-0.5'"},
        BadLine{"screenshot", "screenshot FILE: expected at least 1 argument, found 0"},
        BadLine{"screenshot # no file", "screenshot FILE: expected at least 1 argument, found 0"},
        BadLine{"expect-state 1",
                "expect-state TAG STATE [WINDOW]: expected 2 to 3 arguments, found 1"},
        BadLine{"expect-state 1 2.5",
                "expect-state TAG STATE [WINDOW]: argument 2: expected a whole number, found "
                "'2.5'"},
        BadLine{"expect-state 1 99999999999",
                "expect-state TAG STATE [WINDOW]: argument 2: expected a whole number, found "
                "'99999999999'"}),
    [](const testing::TestParamInfo<BadLine>& info) {
        return testing_env::caseName(info.index, info.param.line);
    });

TEST(ScriptParser, ReportsEveryBadLineAndNumbersLinesAsWritten) {
    const ScriptCommandRegistry registry = makeRegistry();
    const std::string text =
        "# a comment line\n"
        "\n"
        "wait 1\r\n"
        "tap 1\n"
        "   \t\n"
        "fly away\n"
        "quit";
    const Script script = ScriptParser(registry).parse("walk.script", text);
    ASSERT_EQ(script.errors.size(), 2u);
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // wording to the table above.
    EXPECT_EQ(script.errors[0].rfind("walk.script:4: ", 0), 0u) << script.errors[0];
    EXPECT_EQ(script.errors[1], "walk.script:6: unknown command 'fly'");
    ASSERT_EQ(script.steps.size(), 2u);
    EXPECT_EQ(script.steps[0].line, 3);
    EXPECT_EQ(script.steps[0].source, "wait 1");  // the carriage return is not part of it
    EXPECT_EQ(script.steps[1].line, 7);
    EXPECT_EQ(script.steps[1].command->name, "quit");
}

// Left in place, the three bytes would become part of the first word and "wait" would be an
// unknown command. A hex escape runs on over hex digits, so the literal works because 'w' is not
// one; a command starting with a to f would need a split literal.
TEST(ScriptParser, SkipsAByteOrderMarkBeforeTheFirstCommand) {
    const ScriptCommandRegistry registry = makeRegistry();
    const Script script = ScriptParser(registry).parse("bom.script", "\xEF\xBB\xBFwait 1\n");
    ASSERT_TRUE(script.ok()) << script.errors.front();
    EXPECT_EQ(script.steps.at(0).command->name, "wait");
}

// A file that cannot be read is reported through the same error list as a bad line, but without a
// line number since no line was reached.
TEST(ScriptParser, AnUnreadableFileIsOneErrorNamingIt) {
    const ScriptCommandRegistry registry = makeRegistry();
    const ScriptParser parser(registry);
    const std::string missing = testing::TempDir() + "/no-such-dir/missing.script";
    Script script = parser.parseFile(missing);
    ASSERT_EQ(script.errors.size(), 1u);
    EXPECT_EQ(script.errors[0], missing + ": cannot read the script");

    // A directory opens on some systems but is no script.
    script = parser.parseFile(testing::TempDir());
    ASSERT_EQ(script.errors.size(), 1u);
    EXPECT_NE(script.errors[0].find("cannot read the script"), std::string::npos);
}

TEST(ScriptParser, ReadsAFileFromDisk) {
    const std::string path = testing::TempDir() + "/embervale-parser-read.script";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the parser opens the file.
    std::ofstream(path) << "wait 1\ntap 2 3\n";
    const ScriptCommandRegistry registry = makeRegistry();
    const Script script = ScriptParser(registry).parseFile(path);
    // Removed before the assertions, so that a failing ASSERT, which returns at once, does not
    // leave the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(script.ok()) << script.errors.front();
    ASSERT_EQ(script.steps.size(), 2u);
    EXPECT_EQ(script.fileName, path);
    EXPECT_EQ(script.steps[1].args.values(), (V{2.0, 3.0}));
}

// A refused command must leave the registry as it was: the first "tap" keeps its usage, and
// "bare", which has no argument reader, cannot be found afterwards.
TEST(ScriptCommandRegistry, RefusesDuplicateAndIncompleteCommands) {
    ScriptCommandRegistry registry = makeRegistry();
    EXPECT_FALSE(registry.add("tap", "tap X", {ArgKind::Number}, nothing));
    EXPECT_EQ(registry.find("tap")->usage, "tap X Y");  // the first one stays
    EXPECT_FALSE(registry.add(ScriptCommand{"bare", "bare", nullptr, nothing}));
    EXPECT_FALSE(registry.add(ScriptCommand{"", "", host::argumentsOf({}), nothing}));
    EXPECT_EQ(registry.find("bare"), nullptr);
    // Names are compared whole, so sharing the beginning "tap" with another command does not make
    // this a duplicate.
    EXPECT_TRUE(registry.add("tap-hotspot", "tap-hotspot TAG", {ArgKind::Integer}, nothing));
    ASSERT_NE(registry.find("tap-hotspot"), nullptr);
}

}  // namespace
