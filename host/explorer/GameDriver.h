#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "host/core/HostLoop.h"
#include "host/script/ScriptCommandRegistry.h"
#include "host/script/ScriptContext.h"

namespace host::explorer {

// Plays actions, given as script text, on the game running in this process, with the same
// commands (and so the same touches and frame counts) as the headless host. After every action
// it settles, so the script of a path is its actions each followed by `settle`.
class GameDriver {
  public:
    // Adds its own frame hook to the loop's for as long as it lives.
    GameDriver(HostLoop& loop, const ScriptCommandRegistry& commands);
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    // Runs the lines and settles; false (with the command's failure) when a line could not be
    // done, which means the action does not exist in this state.
    bool perform(const std::string& script, std::string& failure);
    // Runs the lines without settling (the action left in the middle of its animations).
    bool start(const std::string& script, std::string& failure);
    bool settle() { return context_.settle(); }

    // Texts the message bar showed since the last call, in order, each once.
    std::set<std::string> takeShownTexts();
    // Called at every frame (the host's frame hook): finished texture loads are delivered at
    // once, so what a run does never depends on how fast this machine decodes pictures, and the
    // message bar is read.
    void onFrame();

    ScriptContext& context() { return context_; }

  private:
    bool run(const std::string& script, std::string& failure);

    HostLoop& loop_;
    const ScriptCommandRegistry& commands_;
    ScriptContext context_;
    static constexpr std::uint64_t kNeverSeen = ~std::uint64_t{0};
    std::set<std::string> shown_;
    // The text on the bar and the queue's change count as last read into shown_.
    std::string lastShown_;
    std::uint64_t pendingChangesSeen_ = kNeverSeen;
    const std::vector<HostLoop::FrameHook>* hostHooks_;
    std::vector<HostLoop::FrameHook> hooks_;
};

}  // namespace host::explorer
