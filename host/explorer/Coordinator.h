#pragma once

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/explorer/Channel.h"
#include "host/explorer/ExplorationGraph.h"
#include "host/explorer/ExplorationLog.h"
#include "host/explorer/Explorer.h"
#include "host/explorer/ResumeLauncher.h"
#include "host/explorer/TextureWarmer.h"
#include "host/game/PlayerWords.h"

namespace host::explorer {

// What the content holds, as the start state reported it: the universe dead content is
// measured against.
struct ContentUniverse {
    std::set<int> windows;
    // "window/hotspot/state" -> its texts
    std::map<std::string, std::vector<std::string>> states;
    // kind name -> its description
    std::map<std::string, std::string> props;
    // What hints call the windows, hotspots and items.
    ContentNames names;
};

struct TileProof {
    std::size_t arrangements = 0;
    std::size_t moves = 0;
    bool reversible = false;
    int startDistance = -1;
};

// The explorer's own process: owns the graph, hands states to the workers, starts the new
// processes that resume saves, and prints the progress. It never runs the game itself, so a
// fork of it is as good as a new process.
class Coordinator {
  public:
    Coordinator(const HostOptions& options, const GameRunner& runGame, std::string workDir,
                int jobs, std::ostream& err);

    // False when the game could not be started.
    bool explore();

    // The graph of the worlds (built once the exploration is over).
    const ExplorationGraph& graph() const { return graph_; }
    const ContentUniverse& universe() const { return universe_; }
    const std::set<std::string>& shownTexts() const { return shownTexts_; }
    const std::set<std::string>& enteredStates() const { return enteredStates_; }
    const std::set<int>& shownWindows() const { return shownWindows_; }
    const TileProof& tileProof() const { return tileProof_; }
    std::size_t actionsTried() const { return actionsTried_; }
    std::size_t resumesChecked() const { return resumesChecked_; }
    // New processes launched on saves: one for every distinct save, and some again.
    std::size_t resumesLaunched() const { return resumesLaunched_; }
    std::size_t secondPathsChecked() const { return secondPaths_; }
    // States seen (a window of a world each) and worlds explored.
    std::size_t windowStates() const { return log_.localCount(); }
    std::size_t worldsExplored() const { return log_.jobCount(); }
    std::size_t eagerJobs() const { return eagerJobs_; }
    // Moves within a world that cannot be walked back (other than into the ending).
    std::size_t oneWayMoves() const { return oneWay_; }
    // True when the exploration stopped at its state limit: nothing it did not see is proven.
    bool incomplete() const { return stateLimit_ && log_.localCount() >= stateLimit_; }
    double seconds() const { return seconds_; }
    int processes() const { return jobs_; }
    // Kinds named by an action that changed the world (used on something, or used up).
    const std::set<std::string>& usedItems() const { return usedItems_; }

  private:
    struct Worker {
        Channel channel;
        bool idle = false;
        int job = -1;
    };
    struct PendingResume {
        int local = -1;
        std::string kind;
        std::string action;
        std::string dir;
        std::string expected;
        // A digest of what a launch reads of the save (WorkDirectory::saveContents); empty
        // when the save could not be read.
        std::string contents;
        // Resumed again though its contents were resumed before, to check that two launches
        // of one save reach one state.
        bool again = false;
    };
    // What a launch on one save's contents reached. Saves with the same contents wait for
    // the first one's launch, and are then judged by what it reached.
    struct Resumed {
        bool done = false;
        bool ranThrough = false;
        std::string key;
        std::vector<PendingResume> waiting;
        std::size_t repeats = 0;
    };

    bool startGame();
    void handle(int worker, const std::vector<std::string>& fields);
    void onStart(const StartMessage& start);
    void onOutcome(int worker, const OutcomeMessage& outcome);
    void onSecondOutcome(const SecondOutcomeMessage& outcome);
    void onFault(int worker, const FaultMessage& fault);
    void startResumes();
    void startResume(PendingResume resume);
    // The child of the resume launcher: launches the game on the save in `dir`.
    int resumeInThisProcess(const std::string& dir);
    void finishResume(int id, int status);
    // Compares what a launch on the save reached (`ranThrough` false: it did not run
    // through) with what the save must hold.
    void judgeResume(const PendingResume& resume, bool ranThrough, const std::string& key);
    void finishJob(Worker& worker);
    void queueJob(int local);
    void dispatch();
    bool finished() const;
    void reportProgress(bool force);
    void noteItemsUsed(const std::string& action);
    void noteSeen(const std::string& texts, const std::string& entered, const std::string& key);

    const HostOptions& options_;
    const GameRunner& runGame_;
    std::string workDir_;
    int jobs_;
    std::ostream& err_;
    pid_t game_ = -1;
    Channel start_;
    std::vector<Worker> workers_;
    std::deque<int> queue_;
    // Launches under way, by their id.
    std::map<int, PendingResume> resumes_;
    int nextLaunch_ = 0;
    ResumeLauncher launcher_;
    std::deque<PendingResume> saves_;
    std::unordered_map<std::string, Resumed> resumed_;
    // Pictures decoded before the first fork, for every game process.
    TextureWarmer warmer_;
    ExplorationLog log_;
    ExplorationGraph graph_;
    ContentUniverse universe_;
    TileProof tileProof_;
    std::set<std::string> shownTexts_;
    std::set<std::string> enteredStates_;
    // Digests of the lists of entered states already read into enteredStates_.
    std::set<std::string> enteredLists_;
    std::set<int> shownWindows_;
    std::set<std::string> usedItems_;
    std::size_t stateLimit_ = 0;
    std::size_t actionsTried_ = 0;
    std::size_t resumesChecked_ = 0;
    std::size_t resumesLaunched_ = 0;
    std::size_t secondPaths_ = 0;
    std::size_t secondPathsSeen_ = 0;
    std::size_t eagerJobs_ = 0;
    std::size_t oneWay_ = 0;
    std::size_t jobsDone_ = 0;
    double seconds_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point lastProgress_;
};

}  // namespace host::explorer
