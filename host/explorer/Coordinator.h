#pragma once

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "Channel.h"
#include "ExplorationGraph.h"
#include "Explorer.h"
#include "TextureWarmer.h"

namespace host::explorer {

// What the content holds, as the start state reported it: the universe dead content is
// measured against.
struct ContentUniverse {
    std::set<int> windows;
    // "window/hotspot/state" -> its texts
    std::map<std::string, std::vector<std::string>> states;
    // kind name -> its description
    std::map<std::string, std::string> props;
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

    const ExplorationGraph& graph() const { return graph_; }
    const ContentUniverse& universe() const { return universe_; }
    const std::set<std::string>& shownTexts() const { return shownTexts_; }
    const std::set<std::string>& enteredStates() const { return enteredStates_; }
    const TileProof& tileProof() const { return tileProof_; }
    std::size_t actionsTried() const { return actionsTried_; }
    std::size_t resumesChecked() const { return resumesChecked_; }
    std::size_t secondPathsChecked() const { return secondPaths_; }
    // True when the exploration stopped at its state limit: nothing it did not see is proven.
    bool incomplete() const { return stateLimit_ && graph_.stateCount() >= stateLimit_; }
    double seconds() const { return seconds_; }
    int jobs() const { return jobs_; }
    // Kinds named by an action that changed the state (used on something, or used up).
    const std::set<std::string>& usedItems() const { return usedItems_; }

  private:
    struct Worker {
        Channel channel;
        bool idle = false;
    };
    struct PendingResume {
        int worker = -1;
        int state = -1;
        std::string kind;
        std::string action;
        std::string dir;
    };

    bool startGame();
    void handle(int worker, const std::vector<std::string>& fields);
    void onStart(const std::vector<std::string>& fields);
    void onResult(int worker, const std::vector<std::string>& fields);
    void onResume(int worker, const std::vector<std::string>& fields);
    void finishResume(pid_t pid, int status);
    void dispatch();
    bool finished() const;
    void reportProgress(bool force);
    void noteItemsUsed(int from, const std::string& action, int to);
    std::string pathText(int id) const;
    // The action as the graph has it: with the bar folded in afterwards when it was needed.
    std::string recordedAction(int from, const std::string& action) const;

    const HostOptions& options_;
    const GameRunner& runGame_;
    std::string workDir_;
    int jobs_;
    std::ostream& err_;
    pid_t game_ = -1;
    Channel start_;
    std::vector<Worker> workers_;
    std::deque<int> queue_;
    std::map<int, int> depth_;
    std::set<std::pair<int, std::string>> interrupted_;
    std::map<pid_t, PendingResume> resumes_;
    // Pictures decoded before the first fork, for every game process.
    TextureWarmer warmer_;
    ExplorationGraph graph_;
    ContentUniverse universe_;
    TileProof tileProof_;
    std::set<std::string> shownTexts_;
    std::set<std::string> enteredStates_;
    std::set<std::string> usedItems_;
    std::size_t stateLimit_ = 0;
    std::size_t actionsTried_ = 0;
    std::size_t resumesChecked_ = 0;
    std::size_t duplicates_ = 0;
    std::size_t secondPaths_ = 0;
    double seconds_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point lastProgress_;
};

}  // namespace host::explorer
