#pragma once

#include <string>
#include <vector>

#include "Channel.h"
#include "GameDriver.h"
#include "StoryProbe.h"
#include "TileBoardSolver.h"

namespace engine {
class CaptureMessageBoxSink;
}

namespace host::explorer {

// The game side of the explorer. A worker process stands in the start state; for a state to
// expand it forks a child that replays the state's path, and that child forks one grandchild
// per action, so every action starts from an exact copy of the game in memory (restoring costs
// one fork, not a replay). A grandchild whose action reached a new state is told by the
// coordinator to expand it in place, depth first, which keeps replays rare.
//
// Lines sent to the coordinator (fields separated by tabs):
//   W                                   ready for work; answered J ID PATH KEY, or Q
//   R ID ACTION KEY PERSISTENT TEXTS ENTERED FAULT
//                                       the outcome of ACTION from state ID; answered
//                                       E NEW (expand it here), V ID (play every action once
//                                       more from this second path) or D (done)
//   X ID ACTION WHY                     ACTION cannot be done in state ID
//   N ID ACTION                         answered M when the outcome was new (then the worker
//                                       also interrupts ACTION with a background), else -
//   P ID KIND ACTION DIR                a save is in DIR; answered p once a new process has
//                                       resumed it and the coordinator compared the states
//   K ID ACTION KEY                     a second path's outcome (after V)
//   F ID ACTION WHAT                    a crash or an assertion on the way
class ExplorerWorker {
  public:
    ExplorerWorker(GameDriver& driver, const TileBoardSolver& tiles,
                   engine::CaptureMessageBoxSink& assertions, std::string workDir);

    // Tells the coordinator about the start state and the content (on `channel`).
    void announceStart(Channel& channel);
    // Serves the coordinator until it says Q.
    void serve(Channel channel);

    // The universe of the content: windows, hotspot states and their texts, props.
    static std::string describeContent();
    static std::string joinTexts(const std::vector<std::string>& texts);

  private:
    void runJob(int id, const std::string& path, const std::string& expectedKey);
    void expand(int id);
    void tryAction(int id, const PlayerAction& action);
    void verify(int id);
    void probeSave(int id, const std::string& kind, const std::string& action);
    void interrupt(int id, const PlayerAction& action);
    std::vector<PlayerAction> actions() const;
    // Folds the bar in when the action left it out; the action's script with that step.
    std::string foldBar(const std::string& script);
    std::string assertionsRaised();
    // Runs `body` in a child process and waits; the text of a crash, empty when it exited.
    static std::string inChild(const std::function<void()>& body);

    GameDriver& driver_;
    const TileBoardSolver& tiles_;
    engine::CaptureMessageBoxSink& assertions_;
    std::string workDir_;
    Channel channel_;
};

}  // namespace host::explorer
