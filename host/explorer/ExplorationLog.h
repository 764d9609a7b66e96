#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "host/explorer/ExplorationGraph.h"

namespace host::explorer {

// What the workers report, as the coordinator keeps it while the exploration runs: every state
// seen (a window of a world), every move between them, and the jobs (a world explored from
// the state a path arrived in). Once all is explored, build() turns it into the graph the
// analyses run on: one node for each set of states of a world that can all reach each other
// (walking between windows is free), with an edge for every move that leaves such a set.
class ExplorationLog {
  public:
    struct Local {
        std::string key;         // StoryProbe::stateKey
        std::string world;       // StoryProbe::worldKey
        std::string persistent;  // StoryProbe::persistentKey
        int job = -1;            // the job that explores it, -1 before one does
        int foundBy = -1;        // the move of its job that reached it, -1 for a job's entry
        bool discarded = false;  // seen by a job that ended in an eager action only
        bool wanted = false;     // another job's move leads here
    };
    struct Move {
        int from = -1;
        std::string action;
        int to = -1;
        int job = -1;
        bool exit = false;  // the world changed
    };
    struct Job {
        int entry = -1;
        std::vector<std::string> path;  // actions from the start to the entry
        bool done = false;
        bool eager = false;
        int eagerMove = -1;
        std::vector<std::string> eagerWalk;  // from the entry to where the eager move was taken
        std::vector<int> locals;             // states of the same world it reached, entry excluded
        std::vector<int> arrivals;           // new states of other worlds it reached
    };
    // Something wrong seen in a state, with what to play after reaching it.
    struct Finding {
        std::string kind;
        std::string what;
        int local = -1;
        std::string action;
        std::string resumeCheck;
    };

    // Returns the id of a known state, -1 otherwise.
    int find(const std::string& key) const;
    std::pair<int, bool> addLocal(const std::string& key, const std::string& world,
                                  const std::string& persistent);
    int addMove(int from, const std::string& action, int to, int job, bool exit);
    // A move within a world from `from` straight to `to`, -1 when none is known.
    int moveBetween(int from, int to) const;
    const Move& move(int id) const { return moves_.at(id); }
    // The first outcome recorded for `action` in state `from`, -1 when it changed nothing.
    int targetOf(int from, const std::string& action) const;
    int addJob(int entry, std::vector<std::string> path);
    // The actions from the start to a state of a job (its path, then the moves of the job).
    std::vector<std::string> pathTo(int local) const;
    // Closes a job and returns the states that need jobs of their own. A job that ended in an
    // eager action keeps only that action: what else it saw is forgotten (and explored again by
    // whoever arrives there), unless another job already leads there.
    std::vector<int> finishJob(int job);
    void addFinding(Finding finding) { findings_.push_back(std::move(finding)); }

    std::size_t localCount() const { return locals_.size(); }
    std::size_t jobCount() const { return jobs_.size(); }
    const Local& local(int id) const { return locals_.at(id); }
    Local& local(int id) { return locals_.at(id); }
    const Job& job(int id) const { return jobs_.at(id); }
    Job& job(int id) { return jobs_.at(id); }

    // Fills `graph` (state 0 holds the start); returns the number of ways that do not lead back
    // (moves within a world from one node to another).
    // The graph keeps a walker into this log: the log must outlive it.
    std::size_t build(ExplorationGraph& graph);

  private:
    // Which node every state belongs to, and the moves inside the nodes.
    struct Partition {
        std::vector<int> nodeOf;                // -1: not in the graph
        std::vector<int> rep;                   // node -> its state with the smallest key
        std::vector<std::vector<int>> inside;   // state -> moves to states of its own node
        std::vector<std::vector<int>> members;  // node -> states
    };
    // Moves within one node from `from` to `to`, shortest first; empty when from == to.
    std::vector<std::string> walk(const Partition& parts, int from, int to) const;
    std::vector<std::string> treeWalk(int local) const;

    // The steps of build: states grouped by mutual reach into the graph's nodes, then the
    // nodes, the edges that leave them and the findings, each at its node.
    bool isEagerJob(int job) const;
    std::vector<char> groupedStates() const;
    std::vector<std::vector<int>> movesAmong(const std::vector<char>& grouped) const;
    std::vector<int> components(const std::vector<char>& grouped,
                                const std::vector<std::vector<int>>& out, int& components) const;
    void partition(const std::vector<int>& component, int components,
                   const std::vector<std::vector<int>>& out);
    void addStates(ExplorationGraph& graph) const;
    void addEdge(ExplorationGraph& graph, int from, std::vector<std::string> before,
                 const Move& move, bool eager) const;
    std::size_t addEdges(ExplorationGraph& graph, const std::vector<char>& grouped) const;
    void addFindings(ExplorationGraph& graph) const;

    std::vector<Local> locals_;
    std::unordered_map<std::string, int> ids_;
    std::vector<Move> moves_;
    std::unordered_map<std::string, int> firstMove_;
    std::unordered_map<int, std::vector<int>> movesFrom_;
    std::vector<Job> jobs_;
    std::vector<Finding> findings_;
    Partition parts_;
};

}  // namespace host::explorer
