#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ContentTags.h"

namespace host::explorer {

// What the exploration found, kept by the coordinating process, and the analyses run on it
// once every state has been expanded.
class ExplorationGraph {
  public:
    static constexpr int kEndingWindow = ContentTags::kWindEnding;

    struct State {
        std::string key;         // StoryProbe::stateKey
        std::string persistent;  // StoryProbe::persistentKey
        std::string world;       // StoryProbe::worldKey, compact (what the hints are keyed by)
        int base = -1;
        int pop = -1;
        std::set<int> bag;               // kinds carried
        std::set<int> held;              // kinds ever held
        std::set<std::string> hotspots;  // "window/hotspot/state" of the key
        int masks = 0;                   // masks worn
        bool cabinet = false;            // the locker's cabinet open
        bool tilesInOrder = false;       // the locker's tiles solved
        std::set<int> windows;           // every window of the states it stands for
        int discoveredFrom = -1;         // edge index, -1 for the start
        int rep = -1;                    // the window state its edges start from
    };
    struct Edge {
        int from = -1;
        std::string action;  // the script from the state's first window to the next state's
        int to = -1;
        std::string core;       // the player's action in it, without the walking around it
        std::string toArrival;  // the script up to where the action leaves the player
        bool eager = false;     // taken before anything else (see StoryProbe::eagerActions)
        int window = -1;        // the window the action is taken in
        // For walking straight from one edge to the next (see setWalker): the window states the
        // action is taken in and leads to, and what leads to it from `fromLocal` (an eager
        // action's way from where its world was entered).
        int fromLocal = -1;
        int toLocal = -1;
        std::string lead;
    };
    // The steps between two window states of one state, shortest first.
    using Walker = std::function<std::vector<std::string>(int fromLocal, int toLocal)>;
    // Something wrong found on the way, with the state (or edge) that shows it.
    struct Finding {
        std::string kind;  // "fault", "mismatch", "key"
        std::string what;
        int state = -1;
        std::string action;       // played after the state's path, when the finding needs it
        std::string resumeCheck;  // expectations for the new process of a mismatch
    };

    // Adds the state if its key is new; returns its id and whether it was new.
    std::pair<int, bool> addState(State state);
    int addEdge(int from, const std::string& action, int to, const std::string& core = {},
                const std::string& toArrival = {}, bool eager = false, int window = -1);
    void addFinding(Finding finding) { findings_.push_back(std::move(finding)); }
    // Returns the id of a known key, -1 otherwise.
    int find(const std::string& key) const;

    std::size_t stateCount() const { return states_.size(); }
    std::size_t edgeCount() const { return edges_.size(); }
    const State& state(int id) const { return states_.at(id); }
    const std::vector<Edge>& edges() const { return edges_; }
    const std::vector<Finding>& findings() const { return findings_; }
    int targetOf(int from, const std::string& action) const;

    // With a walker, a path walks from where one edge leaves the player straight to where the
    // next is taken, instead of by way of the state's first window.
    void setWalker(Walker walker, int startLocal) {
        walker_ = std::move(walker);
        startLocal_ = startLocal;
    }
    Edge& edge(int index) { return edges_.at(index); }

    // Shortest action path from the start (fewest actions), ending in the state's first window.
    std::vector<std::string> pathTo(int id) const;
    // The same, its last step ending where its action left the player (not walked on to where
    // the state's other edges start).
    std::vector<std::string> pathToArrival(int id) const;
    // The player's action on the last edge of that path ("" for the start).
    std::string lastCoreTo(int id) const;
    std::vector<int> endings() const;
    // The number of actions on a shortest path from the start to each state (-1: none).
    std::vector<int> distancesFromStart() const {
        computeDistances();
        return distance_;
    }
    // Reachable states, other than endings, from which no ending can be reached.
    std::vector<int> deadEnds() const;
    // The shortest path to an ending, from the start.
    std::vector<std::string> walkthrough() const;
    // From each state the first edge of a shortest path to an ending (-1 when none). Of the
    // edges that start equally short paths, the one whose action, window and target key come
    // first: the same graph gives the same edges whatever order it was found in.
    std::vector<int> nextEdgesToEnding() const;
    // The number of actions on a shortest path from each state to an ending (-1 when none).
    std::vector<int> distancesToEnding() const;

    // The milestones of a state: "item:K" for every kind ever held, "state:W/H/S" for every
    // hotspot's state, "window:W" for every window shown, "masks:N" for each of the masks worn,
    // "cabinet:open" and "tiles:in-order".
    static std::set<std::string> milestonesOf(const State& state);
    // For every state, the milestones every path from the start to it passed (its own included).
    std::vector<std::set<std::string>> milestonesOnEveryPath() const;
    // The first edges of a shortest path from the start to an ending on which `milestone` is
    // never passed; empty when every path to an ending passes it.
    std::vector<int> shortestPathToEndingAvoiding(const std::string& milestone) const;

    // Milestones ("item:K", "state:W/H/S", "window:W") and, for each, the milestones every
    // path to it passed, reduced to the direct ones. Milestones true at the start are left
    // out: every path has passed them. The explorer takes eager actions as soon as it can, so
    // every path it keeps passes them early; what one made counts as needed for a milestone
    // only when the action reaching it names the same hotspot or item (`names`), or a step on
    // every path to it did after it was made (both masks, picked up first, worn for the guard).
    using Namer = std::function<bool(const std::string& milestone, const Edge& edge)>;
    std::map<std::string, std::set<std::string>> milestoneChart(const Namer& names) const;

  private:
    void computeDistances() const;

    std::vector<State> states_;
    std::map<std::string, int> ids_;
    std::vector<Edge> edges_;
    std::map<std::pair<int, std::string>, int> edgeIndex_;
    std::vector<Finding> findings_;
    std::vector<std::string> stitched(int id, bool toRep) const;

    Walker walker_;
    int startLocal_ = 0;
    mutable std::vector<int> distance_;
    mutable std::vector<int> via_;
};

}  // namespace host::explorer
