#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace host {

// What a run of the host does; exactly one, chosen once the command line is read.
enum class RunMode {
    Play,          // the game in the window, or headless under a script or the monkey
    Help,          // --help
    CheckContent,  // --check-content
    ReplayReport,  // --replay-report DIR
    Explore,       // --explore
    Hint,          // --hint
};

// What the command line asks of the host.
struct HostOptions {
    RunMode mode = RunMode::Play;
    bool headless = false;
    // Empty: the host's default ("sdl" for the window, "offscreen" when headless).
    std::string renderer;
    engine::Size windowSize{1024.f, 768.f};
    // --size was given: the window opens at that size, not at the one it was left at.
    bool windowSizeGiven = false;
    std::string scriptPath;
    // Empty: the assembled content directory the build knows about.
    std::string resourcesDir;
    // Empty: the desktop's per-user data directory.
    std::string dataDir;
    bool showHelp = false;
    // Check the content tree and exit instead of playing.
    bool checkContent = false;
    // "HOST:PORT" of the game server; empty: the login is logged and dropped.
    std::string server;
    // Keep the game's log off stderr.
    bool quiet = false;
    // Where the game's log goes instead of stderr; empty: stderr (unless quiet).
    std::string logPath;
    // Play random input from this seed instead of a script (headless only).
    std::optional<std::uint64_t> monkeySeed;
    long monkeyEvents = 1000;
    bool monkeyEventsGiven = false;
    // Explore every state of the story and report (see host/explorer/).
    bool explore = false;
    // Where the explorer writes its report; empty: "explorer-report".
    std::string outDir;
    // Processes the explorer runs at once; 0: one per core.
    int jobs = 0;
    // Print the next step towards the ending for the saved game of --data-dir.
    bool hint = false;
    // Where the session is recorded as a script; empty: the window host's default (the data
    // directory's recordings/), nothing for the other hosts.
    std::string recordPath;
    // The window host records nothing.
    bool noRecord = false;
    // The game is saved on leaving only, not as it is played (the processes that fork to
    // explore run so).
    bool noAutosave = false;
    // Every decoded picture stays decoded (the texture cache releases none).
    bool keepPictures = false;
    // Not an option: the data folder already holds the saves the script carries (a report's
    // replay copies them there itself).
    bool savesInPlace = false;
    // A failure report to replay headless instead of playing.
    std::string replayReportDir;
    // Not an option: the folder a replayed report's screenshots must stay in; empty: anywhere.
    std::string screenshotDir;
    // The content sources an author edits (config/ and art/ with manifest.json); a changed file
    // there is checked, built into the content folder and reloaded into the running game.
    // Empty: nothing is watched.
    std::string watchDir;
};

// Parses the host's command line against a table of options, so a new option is one more row
// (addOption) instead of another branch in a hand-written loop. Accepts "--name value" and
// "--name=value".
class HostOptionParser {
  public:
    // Applies an option's value to the options; returns an error text, empty on success.
    using Apply = std::function<std::string(HostOptions&, const std::string& value)>;

    struct Option {
        std::string name;       // "--size"
        std::string valueName;  // "WxH"; empty for a flag
        std::string help;
        Apply apply;
    };

    struct Result {
        HostOptions options;
        // Empty when the command line is usable.
        std::string error;
        bool ok() const { return error.empty(); }
    };

    // A parser that knows the standard options.
    HostOptionParser();

    void addOption(Option option);
    Result parse(const std::vector<std::string>& args) const;
    Result parse(int argc, const char* const* argv) const;
    // The usage text: the synopsis and one line per option.
    std::string usage(const std::string& programName) const;

  private:
    const Option* find(const std::string& name) const;
    static std::string checkCombination(const HostOptions& options);

    std::vector<Option> options_;
};

// The largest window side --size accepts; larger ones are typing mistakes, not screens.
constexpr int kMaxWindowSide = 16384;

// "1280x800" to a size; false unless both parts are whole numbers from 1 to kMaxWindowSide.
bool parseWindowSize(const std::string& text, engine::Size& size);

}  // namespace host
