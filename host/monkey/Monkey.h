#pragma once

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "host/core/HostLoop.h"
#include "host/script/ScriptParser.h"

namespace host {

class ScriptContext;

struct MonkeyOptions {
    std::uint64_t seed = 0;
    long events = 1000;
    // Where a failing run is written; empty: "monkey-SEED.txt" in the current directory.
    std::string failurePath;
};

// Plays the application with random input drawn from what is on screen: taps and drags on
// anything drawn and anywhere else, gestures of one and two fingers, cancelled touches,
// background and foreground, pauses. Every event is a few script lines run through the script
// commands, so a run is a script: the failing one is written out and replays with --script.
//
// After every line the registry's `expect-invariants` command (when there is one) checks what
// must always hold; now and then `expect-resume` (when there is one) checks that a save resumes
// in a new process as it was left. When the game's own exit ends the application, the run plays
// on (`play-on`) after checking that the exit's save resumes, so a seed is as long as asked.
class Monkey {
  public:
    static constexpr const char* kInvariantsCommand = "expect-invariants";
    static constexpr const char* kResumeCommand = "expect-resume";
    static constexpr int kExitFailed = 1;

    Monkey(const ScriptCommandRegistry& commands, MonkeyOptions options, std::ostream& out,
           std::ostream& err);

    // Runs the events on the launched application; 0 when every check held, kExitFailed
    // (after writing the replay script and printing the seed) otherwise.
    int run(HostLoop& host);

    // The lines run so far, as a script.
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    struct Finger {
        int number;
        engine::Vec2 at;
    };

    // The lines of the next event.
    std::vector<std::string> nextEvent(HostLoop& host);
    std::vector<std::string> gesture(int fingerCount);
    // Runs one line (recorded first); false with `failure` set when it failed.
    bool runLine(const std::string& line, ScriptContext& context, std::string& failure);
    bool checkInvariants(ScriptContext& context, std::string& failure);
    bool playOn(ScriptContext& context, std::string& failure);
    int fail(long event, const std::string& failure);

    // Somewhere worth touching: mostly the centre of something drawn, else anywhere.
    engine::Vec2 pickPoint(const std::vector<engine::Vec2>& targets);
    engine::Vec2 anywhere();
    float uniform(float low, float high);
    int uniformInt(int low, int high);
    static std::string point(const engine::Vec2& p);

    const ScriptCommandRegistry& commands_;
    ScriptParser parser_;
    MonkeyOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    std::mt19937_64 random_;
    std::vector<engine::Vec2> targets_;
    std::vector<std::string> lines_;
    long exits_ = 0;
    long firstExit_ = 0;
};

// Centres (in design coordinates) of every visible node with a size in the running scene: the
// pictures, buttons and labels a player could aim at.
std::vector<engine::Vec2> visibleNodeCentres(const engine::Size& window);

}  // namespace host
