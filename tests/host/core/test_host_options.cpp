/*
 * Checks how a command line becomes the host's options: a test hands the parser a list of
 * arguments and looks at the options or at the error text in the result. Single values are checked
 * for form and range, and combinations by rules, such as a headless game needing a script or a
 * monkey seed. A line that passes yields one run mode. Besides accepted lines there is a table of
 * refused ones, the usage text, and an option added at run time.
 */
#include <gtest/gtest.h>

#include "common/case_names.h"

#include "host/core/HostOptions.h"

namespace {

using host::HostOptionParser;
using host::HostOptions;

TEST(HostOptionParser, NoOptionsPlaysInA1024By768Window) {
    const auto result = HostOptionParser().parse({});
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_FALSE(result.options.headless);
    EXPECT_EQ(result.options.windowSize, engine::Size(1024, 768));
    EXPECT_TRUE(result.options.scriptPath.empty());
    EXPECT_TRUE(result.options.renderer.empty());
    EXPECT_FALSE(result.options.showHelp);
}

TEST(HostOptionParser, ReadsEveryOptionInBothSpellings) {
    // A value either follows an equals sign or is the next argument. The arguments arrive already
    // split, so the space in the script's name is part of the value.
    const auto result =
        HostOptionParser().parse({"--headless", "--renderer=null", "--size", "1280x800", "--script",
                                  "a b.script", "--resources=/content", "--data-dir", "/tmp/data",
                                  "--server", "127.0.0.1:7000", "--quiet", "--log=run.log"});
    ASSERT_TRUE(result.ok()) << result.error;
    const HostOptions& o = result.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.renderer, "null");
    EXPECT_EQ(o.windowSize, engine::Size(1280, 800));
    EXPECT_EQ(o.scriptPath, "a b.script");
    EXPECT_EQ(o.resourcesDir, "/content");
    EXPECT_EQ(o.dataDir, "/tmp/data");
    EXPECT_EQ(o.server, "127.0.0.1:7000");
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.logPath, "run.log");
}

TEST(HostOptionParser, TheLargestWindowSideIsAccepted) {
    // 16384 is the last side length taken; the table of refused lines holds 16385, one more.
    const auto result = HostOptionParser().parse({"--size", "16384x16384"});
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.options.windowSize, engine::Size(16384, 16384));
}

TEST(HostOptionParser, MonkeyTakesASeedAndAnEventCount) {
    // The seed is 2^64 - 1, the largest unsigned 64-bit number. Reading it as a signed number or
    // through a double would not give it back exactly.
    const auto result =
        HostOptionParser().parse({"--headless", "--monkey", "18446744073709551615", "--events=5"});
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.options.monkeySeed, 18446744073709551615ull);
    EXPECT_EQ(result.options.monkeyEvents, 5);
    // 0 is a seed like any other and must not be mistaken for a missing one, since a headless run
    // with neither seed nor script is refused. Without --events the count is 1000.
    const auto defaults = HostOptionParser().parse({"--headless", "--monkey", "0"});
    ASSERT_TRUE(defaults.ok()) << defaults.error;
    EXPECT_EQ(defaults.options.monkeySeed, 0u);
    EXPECT_EQ(defaults.options.monkeyEvents, 1000);
}

TEST(HostOptionParser, HelpWinsOverAnOtherwiseInvalidCombination) {
    for (const char* help : {"--help", "-h"}) {
        // Without the help option this line fails, because --renderer null needs --headless. Help
        // stands last here, so the combination may be judged only after all the arguments have
        // been read.
        const auto result = HostOptionParser().parse({"--renderer", "null", help});
        ASSERT_TRUE(result.ok()) << help << ": " << result.error;
        EXPECT_TRUE(result.options.showHelp) << help;
        EXPECT_EQ(result.options.mode, host::RunMode::Help) << help;
    }
}

// Every run does one thing, read once from the command line: the host and main() only look at
// the mode.
TEST(HostOptionParser, TheRunModeIsChosenFromTheCommandLine) {
    using host::RunMode;
    // A scripted run and a monkey run are both Play, the mode that also applies when nothing is
    // given. In the last row --help takes precedence over the mode that --explore would choose.
    const std::vector<std::pair<std::vector<std::string>, RunMode>> cases{
        {{}, RunMode::Play},
        {{"--headless", "--script", "a.txt"}, RunMode::Play},
        {{"--headless", "--monkey", "7"}, RunMode::Play},
        {{"--check-content"}, RunMode::CheckContent},
        {{"--replay-report", "report"}, RunMode::ReplayReport},
        {{"--explore", "--jobs", "3"}, RunMode::Explore},
        {{"--hint", "--data-dir", "d"}, RunMode::Hint},
        {{"--explore", "--help"}, RunMode::Help},
    };
    for (const auto& [args, mode] : cases) {
        const auto result = HostOptionParser().parse(args);
        ASSERT_TRUE(result.ok()) << result.error;
        // Calling front() on an empty list is undefined, so the row without arguments gets a label
        // of its own.
        EXPECT_EQ(result.options.mode, mode) << (args.empty() ? "(none)" : args.front());
    }
}

// The phone's renderer draws in the window too, and headless through a context of its own.
TEST(HostOptionParser, Gles2DrawsWithOrWithoutAWindow) {
    // Both lines must pass, unlike null and offscreen, which are refused without --headless, and
    // sdl, which is refused with it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--renderer", "gles2"},
          std::vector<std::string>{"--headless", "--renderer", "gles2", "--script", "a"}}) {
        const auto result = HostOptionParser().parse(args);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.options.renderer, "gles2");
    }
}

struct BadCommandLine {
    std::vector<std::string> args;
    // Needs to occur somewhere in the message, so a row can give just the piece that matters, such
    // as the quoted value.
    std::string errorPart;
};

class HostOptionParserRejects : public testing::TestWithParam<BadCommandLine> {};

TEST_P(HostOptionParserRejects, WithAMessageNamingTheProblem) {
    const auto result = HostOptionParser().parse(GetParam().args);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find(GetParam().errorPart), std::string::npos) << result.error;
}

// Limits are tried just outside their range: a side of 16385, the ports 0 and 65536, an event
// count of 0. A word that starts with two dashes is not taken as a value, but -5x768 and -1 are,
// and then fail as a size and as a seed. Rows about one rule satisfy the others where needed: the
// count of 0 comes with --headless and --monkey, so that only the count can be at fault.
INSTANTIATE_TEST_SUITE_P(
    BadLines, HostOptionParserRejects,
    testing::Values(
        BadCommandLine{{"--fullscreen"}, "unknown option '--fullscreen'"},
        BadCommandLine{{"script.txt"}, "unknown option 'script.txt'"},
        BadCommandLine{{"--script"}, "--script expects FILE"},
        BadCommandLine{{"--script="}, "--script expects a value"},
        // An option where a value belongs means the value was forgotten.
        BadCommandLine{{"--script", "--data-dir", "x"}, "--script expects FILE"},
        BadCommandLine{{"--log", "--quiet"}, "--log expects FILE"},
        BadCommandLine{{"--headless"}, "--headless needs --script FILE"},
        BadCommandLine{{"--headless", "--renderer", "null"}, "--headless needs --script FILE"},
        BadCommandLine{{"--headless=yes"}, "--headless takes no value"},
        BadCommandLine{{"--size", "1280"}, "--size expects WIDTHxHEIGHT"},
        BadCommandLine{{"--size", "0x768"}, "got '0x768'"},
        BadCommandLine{{"--size", "-5x768"}, "got '-5x768'"},
        BadCommandLine{{"--size", "1024x768x2"}, "got '1024x768x2'"},
        BadCommandLine{{"--size", "99999x768"}, "from 1 to 16384 each"},
        BadCommandLine{{"--size", "16385x768"}, "got '16385x768'"},
        BadCommandLine{{"--headless", "--renderer", "sdl"},
                       "--renderer expects offscreen, null or gles2"},
        BadCommandLine{{"--renderer", "null"}, "--renderer null needs --headless"},
        BadCommandLine{{"--renderer", "offscreen"}, "--renderer offscreen needs --headless"},
        BadCommandLine{{"--server", "localhost"}, "--server expects HOST:PORT"},
        BadCommandLine{{"--server", ":7000"}, "--server expects HOST:PORT"},
        BadCommandLine{{"--server", "localhost:0"}, "--server expects HOST:PORT"},
        BadCommandLine{{"--server", "localhost:65536"}, "--server expects HOST:PORT"},
        BadCommandLine{{"--server", "localhost:70a0"}, "--server expects HOST:PORT"},
        BadCommandLine{{"--monkey", "1"}, "--monkey needs --headless"},
        BadCommandLine{{"--headless", "--monkey", "-1"}, "--monkey expects a seed"},
        BadCommandLine{{"--headless", "--monkey", "x"}, "--monkey expects a seed"},
        BadCommandLine{{"--headless", "--monkey", "1", "--events", "0"},
                       "--events expects a count of 1 to 1000000000, got '0'"},
        BadCommandLine{{"--headless", "--monkey", "1", "--script", "a"},
                       "--monkey cannot be combined with --script"},
        BadCommandLine{{"--headless", "--script", "a", "--events", "5"}, "--events needs --monkey"},
        BadCommandLine{{"--record"}, "--record expects FILE"},
        BadCommandLine{{"--record", "a.txt", "--no-record"},
                       "--record cannot be combined with --no-record"},
        BadCommandLine{{"--replay-report", "r", "--script", "s"},
                       "--replay-report runs on its own"},
        BadCommandLine{{"--replay-report", "r", "--record", "a.txt"},
                       "--replay-report runs on its own"},
        BadCommandLine{{"--replay-report", "r", "--explore"}, "--replay-report runs on its own"},
        BadCommandLine{{"--watch"}, "--watch expects DIR"},
        BadCommandLine{{"--watch", "Resources", "--check-content"}, "--watch needs a game played"},
        BadCommandLine{{"--watch", "Resources", "--explore"}, "--watch needs a game played"},
        BadCommandLine{{"--headless", "--monkey", "1", "--watch", "Resources"},
                       "--watch needs a game played"}),
    [](const testing::TestParamInfo<BadCommandLine>& info) {
        // The name is made from the arguments alone, without the row's index. gtest wants the
        // names within a suite to be unique, so a new row must not repeat a command line that is
        // already in the table.
        std::string line;
        for (const std::string& arg : info.param.args)
            line += arg + " ";
        return testing_env::caseName(line);
    });

TEST(HostOptionParser, WatchesForAWindowOrAScript) {
    // Watching needs a game being played: a window or a scripted headless run will do, while a
    // monkey run, a content check and exploring are refused in the table above.
    for (const std::vector<std::string>& line :
         {std::vector<std::string>{"--watch", "Resources"},
          std::vector<std::string>{"--headless", "--script", "s.txt", "--watch=Resources"}}) {
        const auto parsed = HostOptionParser().parse(line);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(parsed.options.watchDir, "Resources");
        EXPECT_EQ(parsed.options.mode, host::RunMode::Play);
    }
}

TEST(HostOptionParser, ReadsTheRecordingOptions) {
    const auto recorded = HostOptionParser().parse({"--record", "out.txt"});
    ASSERT_TRUE(recorded.ok()) << recorded.error;
    EXPECT_EQ(recorded.options.recordPath, "out.txt");
    EXPECT_FALSE(recorded.options.noRecord);
    // --record and --no-record exclude each other, and --replay-report allows no recording beside
    // it, so each of the three is parsed on a line of its own.
    const auto unrecorded = HostOptionParser().parse({"--no-record"});
    ASSERT_TRUE(unrecorded.ok()) << unrecorded.error;
    EXPECT_TRUE(unrecorded.options.noRecord);
    const auto replay = HostOptionParser().parse({"--replay-report=reports/x"});
    ASSERT_TRUE(replay.ok()) << replay.error;
    EXPECT_EQ(replay.options.replayReportDir, "reports/x");
}

TEST(HostOptionParser, UsageListsEveryOptionWithItsValue) {
    const std::string usage = HostOptionParser().usage("embervale");
    // A part joins an option to the placeholder for its value, so the two must stand side by side
    // in the usage with one space between them. The list is kept by hand: a new built-in option is
    // checked here only once it is entered.
    for (const char* part :
         {"usage: embervale", "--size WxH", "--headless", "--renderer offscreen|null|gles2",
          "--script FILE", "--resources DIR", "--data-dir DIR", "--help"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part << " missing from\n" << usage;
    }
}

// Later options are rows added to the table; they parse, show in the usage and can fail.
TEST(HostOptionParser, AnAddedOptionParsesAndAppearsInTheUsage) {
    HostOptionParser parser;
    // The handler writes here through a reference, so this string has to exist whenever the parser
    // is used.
    std::string level;
    // The fields are the option's name, the placeholder for its value, a description and the
    // handler. The handler returns an error message, or an empty string once it has accepted the
    // value.
    parser.addOption(
        {"--level", "NAME", "start level", [&level](HostOptions&, const std::string& value) {
             if (value.empty())
                 return std::string("no name");
             level = value;
             return std::string();
         }});
    // The added option is read on the same line as a built-in one, and its handler runs during
    // parse, so the value is there as soon as parse returns.
    EXPECT_TRUE(parser.parse({"--check-content", "--level", "ward"}).ok());
    EXPECT_EQ(level, "ward");
    // An equals sign with nothing after it still reaches the handler, as an empty value, and the
    // handler's text becomes the error unchanged. For the built-in --script the same spelling is
    // answered with "expects a value".
    EXPECT_EQ(parser.parse({"--level="}).error, "no name");
    EXPECT_NE(parser.usage("embervale").find("--level NAME"), std::string::npos);
}

}  // namespace
