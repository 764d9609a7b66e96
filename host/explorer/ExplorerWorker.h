#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/explorer/Channel.h"
#include "host/explorer/GameDriver.h"
#include "host/explorer/StoryProbe.h"
#include "host/explorer/TileBoardSolver.h"

namespace engine {
class CaptureMessageBoxSink;
}

namespace host::explorer {

// The game side of the explorer. A worker process stands in the start state; for a job (a
// state whose world is to be explored) it forks a child that replays the state's path. That
// child walks the world: in every state of it, actions that change nothing are played one after
// the other in the same process, and only an action that changes something costs a fork (the
// process it ran in is then spent). A new state of the same world (another window, a detail
// panel) is explored in place by the process that reached it, depth first.
//
// Every process of a worker waits for its child, so the processes of one worker take turns on
// the one socket to the coordinator. Lines sent (fields separated by tabs):
//   W                          ready for work; answered J ID PATH KEY, or Q
//   R ID ACTION KEY WORLD PERSISTENT TEXTS ENTERED FAULT
//                              ACTION changed state ID; answered n NEW (a new state of the
//                              same world: explore it here), i EXPECTED (a new world: the
//                              parent interrupts ACTION with a background), v OTHER (play
//                              every action once more from this second path) or d KNOWN
//   B FROM TO                  a way from state FROM back to TO; answered b ACTION or -
//   G ID ACTIONS KEY WORLD PERSISTENT TEXTS ENTERED FAULT
//                              the eager actions of state ID were taken: the world is done;
//                              answered like R
//   T COUNT TEXTS              COUNT actions that changed nothing, and the texts they showed
//   X ID ACTION WHY            ACTION cannot be done in state ID
//   P ID KIND ACTION DIR EXPECTED
//                              a save is in DIR, to be resumed in a new process and compared
//                              with EXPECTED (not answered: the worker goes on meanwhile)
//   K ID ACTION KEY            a second path's outcome (after v); KEY "(same)" when nothing
//                              changed
//   F ID ACTION WHAT           a crash or an assertion on the way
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
    // An action played in a process whose game had drifted from the state it stands for.
    struct Drifted {
        std::size_t index = 0;
        std::string outcome;  // its key afterwards, "(same)" or "(none)"
        std::string drift;    // the actions before it that changed the game but not its key
    };
    // What a child tells the process it was forked from, through a pipe.
    struct ChildReport {
        std::string crash;     // empty when it exited normally
        std::size_t next = 0;  // the first action it did not get to
        std::size_t last = 0;  // the action it was playing when it ended
        bool abort = false;    // the world is done (an eager action was taken)
        // Actions (by index) to interrupt with a background, and what their save must hold.
        std::vector<std::pair<std::size_t, std::string>> interrupts;
        // Actions played after others that changed nothing the key keeps but changed the
        // game: to be played again from the state itself and compared (checkDrift).
        std::vector<Drifted> drifted;
    };
    // Where followAnswer leaves the process: a state of the world (its id), or one of these.
    static constexpr int kElsewhere = -1;
    static constexpr int kWorldDone = -2;
    class Pipe;

    void runJob(int id, const std::string& path, const std::string& expectedKey);
    // Explores state `id` (the one this process stands in); false when the world is done.
    bool explore(int id, bool withBagActions);
    void playFrom(int id, const std::string& key, const std::vector<PlayerAction>& list,
                  std::size_t first, Pipe& back);
    // Plays each drifted action again from the state itself (this process) and reports one
    // that leads elsewhere: what the key left out decided something.
    void checkDrift(int id, const std::string& key, const std::vector<PlayerAction>& list,
                    const std::vector<Drifted>& drifted);
    void takeEager(int id, const std::vector<std::string>& eager, Pipe& back);
    // After R or G: follows the coordinator's answer; returns the state this process then
    // stands in, kElsewhere or kWorldDone.
    int followAnswer(std::size_t index, Pipe& back);
    // Plays a known way from state `from` back to state `to`; true when it reached `key`.
    bool walkBack(int from, int to, const std::string& key);
    void verify(int id, bool withBagActions);
    // Sends the game to the background, which saves it, and tells the coordinator where: for
    // a process that has nothing else to do in its state.
    void saveHere(int id, const std::string& kind, const std::string& action,
                  const std::string& expected);
    void interrupt(int id, const std::string& action, const std::string& expected);
    std::vector<PlayerAction> actions(bool withBagActions) const;
    OutcomeMessage outcome(bool eager, int id, const std::string& action);
    // Folds the bar in when the action left it out; the action's script with that step.
    std::string foldBar(const std::string& script);
    std::string assertionsRaised();
    void sendTexts(std::size_t count, const std::set<std::string>& texts);
    // Runs `body` in a child process and waits; the text of a crash, empty when it exited.
    static std::string inChild(const std::function<void()>& body);
    static ChildReport inReportingChild(const std::function<void(Pipe&)>& body);

    GameDriver& driver_;
    const TileBoardSolver& tiles_;
    engine::CaptureMessageBoxSink& assertions_;
    std::string workDir_;
    Channel channel_;
};

}  // namespace host::explorer
