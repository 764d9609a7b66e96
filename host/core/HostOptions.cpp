/*
 * Turns the command line into HostOptions by way of a table of options. Each row holds a name, the
 * name of its value, a help text and a function that stores the value; parsing and the usage text
 * both read this table, so a new row appears in both. Errors travel as strings, where empty means
 * success, and the first one ends the parse. Once all arguments are read, the options are checked
 * against each other and the run's mode is derived from them.
 */
#include "host/core/HostOptions.h"

#include "host/core/ServerEndpoint.h"

#include <charconv>
#include <sstream>

namespace host {

namespace {

// The whole text must be the number: "800px" fails because reading stops before the end, "-5"
// because the result is not positive. The output may already have been written when this returns
// false, so callers use it only on success.
bool parseSide(const std::string& text, int& side) {
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, side);
    return ec == std::errc() && ptr == end && side > 0 && side <= kMaxWindowSide;
}

std::string applySize(HostOptions& options, const std::string& value) {
    engine::Size size;
    if (!parseWindowSize(value, size)) {
        return "--size expects WIDTHxHEIGHT in whole points from 1 to " +
               std::to_string(kMaxWindowSide) + " each (e.g. 1280x800), got '" + value + "'";
    }
    options.windowSize = size;
    // Lets the host tell a size that was asked for from the default, even when the two are equal.
    options.windowSizeGiven = true;
    return {};
}

std::string applyRenderer(HostOptions& options, const std::string& value) {
    // The match is exact, and an empty value is refused too. An empty renderer in the options
    // therefore means none was chosen, which checkCombination() relies on.
    if (value != "offscreen" && value != "null" && value != "gles2") {
        return "--renderer expects offscreen, null or gles2, got '" + value + "'";
    }
    options.renderer = value;
    return {};
}

// A whole number in [min, max], written in decimal digits only.
template <typename Number>
bool parseWhole(const std::string& text, Number min, Number max, Number& out) {
    // from_chars accepts a leading minus for signed types; asking for a digit first rules that out
    // for every number type.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // Overflow is reported through ec, so a number too big for the type is refused and not
    // wrapped. As in parseSide, the output may hold a refused number.
    return ec == std::errc() && ptr == end && out >= min && out <= max;
}

std::string applyMonkey(HostOptions& options, const std::string& value) {
    std::uint64_t seed = 0;
    // The bounds are those of the type itself, so only a non-digit or an overflow can fail:
    // 18446744073709551615 is accepted and one more is not.
    if (!parseWhole<std::uint64_t>(value, 0, UINT64_MAX, seed))
        return "--monkey expects a seed (a whole number of 0 or more), got '" + value + "'";
    options.monkeySeed = seed;
    return {};
}

std::string applyEvents(HostOptions& options, const std::string& value) {
    constexpr long kMaxEvents = 1'000'000'000;
    if (!parseWhole<long>(value, 1, kMaxEvents, options.monkeyEvents))
        return "--events expects a count of 1 to " + std::to_string(kMaxEvents) + ", got '" +
               value + "'";
    // Remembered apart from the count so that checkCombination() notices --events without --monkey
    // even when the count given equals the default.
    options.monkeyEventsGiven = true;
    return {};
}

// Catches the empty values that takeValue() lets through, such as "--script=" or an empty quoted
// argument.
std::string requireValue(const std::string& option, const std::string& value) {
    return value.empty() ? option + " expects a value" : std::string();
}

}  // namespace

// Splits at the first lower-case x: "1280x800" gives 1280 and 800. "800x" fails on its empty
// height and "1x2x3" on the height "2x3". The size is left untouched unless both sides are valid.
bool parseWindowSize(const std::string& text, engine::Size& size) {
    const auto cross = text.find('x');
    if (cross == std::string::npos)
        return false;
    int width = 0;
    int height = 0;
    if (!parseSide(text.substr(0, cross), width) || !parseSide(text.substr(cross + 1), height)) {
        return false;
    }
    size = engine::Size(static_cast<float>(width), static_cast<float>(height));
    return true;
}

namespace {

// The kinds of rows of the table: a flag, a text (a path, a name), or a value with its own
// reading.
HostOptionParser::Option flag(const char* name, const char* help, bool HostOptions::*member) {
    // The empty value name marks the row as a flag. takeValue() has refused any inline value by
    // the time this function runs, so it can ignore its second argument.
    return {name, "", help, [member](HostOptions& o, const std::string&) {
                o.*member = true;
                return std::string();
            }};
}

HostOptionParser::Option text(const char* name, const char* valueName, const char* help,
                              std::string HostOptions::*member) {
    // The name is captured as a bare pointer, so it must outlive the parser; string literals do.
    // The value is stored before it is checked, which is harmless because an error ends the parse.
    return {name, valueName, help, [member, name](HostOptions& o, const std::string& v) {
                o.*member = v;
                return requireValue(name, v);
            }};
}

std::string applyServer(HostOptions& options, const std::string& value) {
    options.server = value;
    // The endpoint stays in the options as text; parsing it here only tests its form, so that a
    // mistake is reported at the command line.
    if (!parseServerEndpoint(value))
        return "--server expects HOST:PORT with a port of 1 to 65535";
    return {};
}

std::string applyJobs(HostOptions& options, const std::string& value) {
    int jobs = 0;
    // Borrows the reading of a window side for its test of a positive whole number, then applies
    // its own limit: 0 and 1025 are both refused.
    if (!parseSide(value, jobs) || jobs > 1024)
        return "--jobs expects a whole number from 1 to 1024";
    options.jobs = jobs;
    return {};
}

// The one place the run's mode is chosen (the options that run on their own were checked not
// to come together).
RunMode runModeOf(const HostOptions& options) {
    // Help must come first: parse() skips the combination check when help is asked for, so other
    // modes may be set beside it. Script and monkey runs have no mode of their own and end up as
    // Play.
    if (options.showHelp)
        return RunMode::Help;
    if (options.checkContent)
        return RunMode::CheckContent;
    if (!options.replayReportDir.empty())
        return RunMode::ReplayReport;
    if (options.explore)
        return RunMode::Explore;
    if (options.hint)
        return RunMode::Hint;
    return RunMode::Play;
}

}  // namespace

// The order of the rows is the order in which usage() prints them. Rows with a value of a special
// form name their own apply function, while plain switches and texts go through flag() and text().
HostOptionParser::HostOptionParser() {
    addOption({"--size", "WxH", "window size in points (default 1024x768)", applySize});
    addOption(flag("--headless", "run without a window (needs --script)", &HostOptions::headless));
    addOption({"--renderer", "offscreen|null|gles2",
               "renderer (headless default offscreen; gles2 also in the window)", applyRenderer});
    addOption(text("--script", "FILE", "run an automation script and exit with its verdict",
                   &HostOptions::scriptPath));
    addOption(text("--resources", "DIR", "content directory (default: the built content)",
                   &HostOptions::resourcesDir));
    addOption(text("--data-dir", "DIR", "writable directory for settings and saves",
                   &HostOptions::dataDir));
    addOption(flag("--check-content", "check the content (windows, pictures, sounds) and exit",
                   &HostOptions::checkContent));
    addOption({"--server", "HOST:PORT", "game server for the login exchange (default: none)",
               applyServer});
    addOption(flag("--quiet", "keep the game's log off standard error", &HostOptions::quiet));
    addOption(text("--log", "FILE", "write the game's log to FILE instead of standard error",
                   &HostOptions::logPath));
    addOption({"--monkey", "SEED",
               "play random input from SEED, checking the game after every step", applyMonkey});
    addOption({"--events", "N", "events of a --monkey run (default 1000)", applyEvents});
    addOption(flag("--explore", "play every path of the story and report what holds on all",
                   &HostOptions::explore));
    addOption(text("--out", "DIR", "where --explore writes its report (default explorer-report)",
                   &HostOptions::outDir));
    addOption({"--jobs", "N", "processes --explore runs at once (default: every core)", applyJobs});
    addOption(flag("--hint", "print the next step towards the ending for the saved game",
                   &HostOptions::hint));
    addOption(text("--record", "FILE", "record the session as a script into FILE",
                   &HostOptions::recordPath));
    addOption(flag("--no-record", "the window keeps no recording of the session",
                   &HostOptions::noRecord));
    addOption(flag("--no-autosave", "save the game on leaving only, not as it is played",
                   &HostOptions::noAutosave));
    addOption(flag("--keep-pictures",
                   "keep every picture decoded once (more memory, fewer decodes), for comparing",
                   &HostOptions::keepPictures));
    addOption(text("--replay-report", "DIR",
                   "replay a failure report headless; exit 1 when the failure recurs",
                   &HostOptions::replayReportDir));
    addOption(text("--watch", "DIR",
                   "reload edited content from the sources in DIR (config/, art/) while playing",
                   &HostOptions::watchDir));
    addOption(flag("--help", "show this help (also -h)", &HostOptions::showHelp));
}

void HostOptionParser::addOption(Option option) {
    options_.push_back(std::move(option));
}

// The first row with the name wins, so a row added later under the same name would be listed by
// usage() but never applied. The pointer leads into options_ and may dangle after another
// addOption().
const HostOptionParser::Option* HostOptionParser::find(const std::string& name) const {
    for (const auto& option : options_)
        if (option.name == name)
            return &option;
    return nullptr;
}

namespace {

// One option as written: "--name", "--name=value" (inline) or "-h".
struct WrittenOption {
    std::string name;
    std::string value;
    bool inlineValue = false;
};

WrittenOption splitOption(const std::string& arg) {
    WrittenOption written{arg, "", false};
    // Only the first equals sign separates, so "--record=a=b" has the value "a=b". An argument
    // that does not begin with two dashes is kept whole and then fails as an unknown option.
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos)
        written = {arg.substr(0, eq), arg.substr(eq + 1), true};
    // The short form every command line tool answers.
    if (written.name == "-h")
        written.name = "--help";
    return written;
}

// Takes the option's value from the next argument when it is not written inline; an error
// when a value is missing or given to an option that takes none (empty `valueName`).
std::string takeValue(const std::string& valueName, WrittenOption& written,
                      const std::vector<std::string>& args, std::size_t& i) {
    // The value name alone decides whether a value is expected. A value that itself begins with
    // two dashes has to be written inline, as in "--script=--odd".
    const bool takesValue = !valueName.empty();
    if (takesValue && !written.inlineValue) {
        // "--script --data-dir X" forgot the script's name: the next option is no value.
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
            return written.name + " expects " + valueName;
        // Moves the caller's index on, so the value is not read as an option next. For "--size
        // 800x600" the index goes from 0 to 1 here and the loop continues at 2.
        written.value = args[++i];
    } else if (!takesValue && written.inlineValue) {
        return written.name + " takes no value";
    }
    return {};
}

}  // namespace

// Options apply in the order written, so a repeated one overwrites the earlier: "--size 800x600
// --size 640x480" leaves 640x480.
HostOptionParser::Result HostOptionParser::parse(const std::vector<std::string>& args) const {
    Result result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        WrittenOption written = splitOption(args[i]);
        const Option* option = find(written.name);
        // There are no positional arguments, so a stray word ends up here as well.
        if (!option) {
            result.error = "unknown option '" + args[i] + "'";
            return result;
        }
        result.error = takeValue(option->valueName, written, args, i);
        if (result.ok())
            result.error = option->apply(result.options, written.value);
        // On this early return the mode has not been derived and the options are only partly
        // filled; the caller must look at the error first.
        if (!result.ok())
            return result;
    }
    // Help is shown whatever else was given: "--headless --help" would otherwise be refused for
    // its missing script.
    if (!result.options.showHelp)
        result.error = checkCombination(result.options);
    // Derived even when the check above failed, so the mode means something only if there is no
    // error.
    result.options.mode = runModeOf(result.options);
    return result;
}

HostOptionParser::Result HostOptionParser::parse(int argc, const char* const* argv) const {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return parse(args);
}

// The window draws with SDL's renderer or with gles2; silently ignoring another choice would
// leave the caller believing a window run used the null renderer.
std::string HostOptionParser::checkCombination(const HostOptions& options) {
    // The first broken rule is the one reported. An empty renderer passes, which leaves the choice
    // to the host.
    if (!options.renderer.empty() && options.renderer != "gles2" && !options.headless)
        return "--renderer " + options.renderer + " needs --headless";
    // Without a window and without a script no one plays: the run would never end.
    if (options.headless && options.scriptPath.empty() && !options.checkContent &&
        !options.monkeySeed)
        return "--headless needs --script FILE or --monkey SEED (without a window only a script "
               "or the monkey can play)";
    // The check runs nothing, so a script given with it would silently not run.
    if (options.checkContent && !options.scriptPath.empty())
        return "--check-content cannot be combined with --script";
    if (options.monkeySeed && !options.headless)
        return "--monkey needs --headless";
    // The monkey supplies the input itself, so a script beside it would compete for the same game.
    if (options.monkeySeed && (!options.scriptPath.empty() || options.checkContent))
        return "--monkey cannot be combined with --script or --check-content";
    if (options.monkeyEventsGiven && !options.monkeySeed)
        return "--events needs --monkey";
    // A pair needs refusing only once: --explore with --hint is caught here, which is why the
    // --hint test below does not mention --explore.
    if (options.explore && (options.hint || !options.scriptPath.empty() || options.checkContent))
        return "--explore runs on its own (no --hint, --script or --check-content)";
    if (options.hint && (!options.scriptPath.empty() || options.checkContent))
        return "--hint cannot be combined with --script or --check-content";
    if (!options.recordPath.empty() && options.noRecord)
        return "--record cannot be combined with --no-record";
    // The report brings its own script, data and recording.
    if (!options.replayReportDir.empty() &&
        (!options.scriptPath.empty() || !options.recordPath.empty() || options.checkContent ||
         options.explore || options.hint || options.monkeySeed))
        return "--replay-report runs on its own (no --script, --record, --check-content, "
               "--explore, --hint or --monkey)";
    // Only a game being played takes edits in.
    if (!options.watchDir.empty() && (options.checkContent || options.explore || options.hint ||
                                      options.monkeySeed || !options.replayReportDir.empty()))
        return "--watch needs a game played in the window or by a script (no --check-content, "
               "--explore, --hint, --monkey or --replay-report)";
    // Empty tells parse() that the options go together.
    return {};
}

// Walks the table twice, first for the bracketed summary and then for one described line per
// option.
std::string HostOptionParser::usage(const std::string& programName) const {
    std::ostringstream out;
    out << "usage: " << programName;
    for (const auto& option : options_) {
        out << " [" << option.name;
        if (!option.valueName.empty())
            out << ' ' << option.valueName;
        out << ']';
    }
    // The window size is written out here and in the --size row, not read from HostOptions, so a
    // new default has to be changed in both texts.
    out << "\n\nWithout options the game plays in a 1024x768 window.\n\n";
    for (const auto& option : options_) {
        std::string left = "  " + option.name;
        if (!option.valueName.empty())
            left += ' ' + option.valueName;
        // Aligns the descriptions without cutting a name: "  --quiet" has 9 characters and gets 21
        // spaces, while the --renderer entry is 33 long, so its description starts three columns
        // further right.
        if (left.size() < 30)
            left.resize(30, ' ');
        out << left << ' ' << option.help << '\n';
    }
    return out.str();
}

}  // namespace host
