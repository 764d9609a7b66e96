/*
 * Keeps a directed graph of states joined by actions and answers questions about its paths. State
 * ids and edge indices are positions in their vectors, and state 0 is the start. Adding a state or
 * edge clears the cached distances, which computeDistances rebuilds on demand, together with via_,
 * the edge that first reached each state. The path methods follow via_ backwards from a state and
 * reverse the result; with a walker set they go through stitched instead. The questions about
 * endings and milestones run searches of their own over the same edges.
 */
#include "host/explorer/ExplorationGraph.h"

#include "host/script/ScriptText.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <tuple>

namespace host::explorer {

// The key alone decides whether a state is known: a second state with the same key is dropped, its
// other fields with it, and the first one's id is returned with false. Ids count up from 0 and are
// not reused.
std::pair<int, bool> ExplorationGraph::addState(State state) {
    if (const auto it = ids_.find(state.key); it != ids_.end())
        return {it->second, false};
    const int id = static_cast<int>(states_.size());
    ids_.emplace(state.key, id);
    // The state is moved only after its key has been copied into ids_, because a moved-from key
    // could be empty.
    states_.push_back(std::move(state));
    // Emptying distance_ makes its size differ from that of states_, which is the sign
    // computeDistances goes by to run again.
    distance_.clear();
    return {id, true};
}

// An edge is identified by its source and action text. A repeat of that pair returns the first
// edge's index and ignores the remaining arguments. An empty core or toArrival falls back to the
// action itself.
int ExplorationGraph::addEdge(int from, const std::string& action, int to, const std::string& core,
                              const std::string& toArrival, bool eager, int window) {
    const auto key = std::make_pair(from, action);
    if (const auto it = edgeIndex_.find(key); it != edgeIndex_.end())
        return it->second;
    const int index = static_cast<int>(edges_.size());
    edges_.push_back({from,
                      action,
                      to,
                      core.empty() ? action : core,
                      toArrival.empty() ? action : toArrival,
                      eager,
                      window,
                      -1,
                      -1,
                      {}});
    edgeIndex_.emplace(key, index);
    // The first edge to arrive at a state is kept as its discovery, later ones leave it alone.
    // State 0 is excluded so that the start keeps -1 even when an edge leads back to it.
    if (states_.at(to).discoveredFrom < 0 && to != 0)
        states_[to].discoveredFrom = index;
    distance_.clear();
    return index;
}

int ExplorationGraph::find(const std::string& key) const {
    const auto it = ids_.find(key);
    return it == ids_.end() ? -1 : it->second;
}

int ExplorationGraph::targetOf(int from, const std::string& action) const {
    const auto it = edgeIndex_.find({from, action});
    return it == edgeIndex_.end() ? -1 : edges_[it->second].to;
}

// Breadth first from state 0, so the first edge to touch a state lies on a path with the fewest
// actions; among equals, the state queued earlier and then the lower edge index wins. States out
// of reach keep -1 in both vectors. The method is const but writes the mutable caches.
void ExplorationGraph::computeDistances() const {
    if (distance_.size() == states_.size())
        return;
    distance_.assign(states_.size(), -1);
    via_.assign(states_.size(), -1);
    std::vector<std::vector<int>> out(states_.size());
    for (std::size_t e = 0; e < edges_.size(); ++e)
        out[edges_[e].from].push_back(static_cast<int>(e));
    if (states_.empty())
        return;
    std::deque<int> queue{0};
    distance_[0] = 0;
    while (!queue.empty()) {
        const int s = queue.front();
        queue.pop_front();
        for (int e : out[s]) {
            const int t = edges_[e].to;
            if (distance_[t] >= 0)
                continue;
            distance_[t] = distance_[s] + 1;
            via_[t] = e;
            queue.push_back(t);
        }
    }
}

// Gives one script per edge of the shortest path, each walking from where the previous action
// ended to where the next one is taken. For edges 0->2 and 2->5, the first script walks from
// startLocal_ to the first edge's fromLocal and does its action; the second walks from the first
// edge's toLocal to the second's fromLocal.
std::vector<std::string> ExplorationGraph::stitched(int id, bool toRep) const {
    computeDistances();
    std::vector<int> path;
    // Stops at the start or at a state without a via_ edge, so an unreachable id gives the same
    // empty path as the start does.
    for (int s = id; s > 0 && via_[s] >= 0; s = edges_[via_[s]].from)
        path.push_back(via_[s]);
    std::reverse(path.begin(), path.end());
    std::vector<std::string> scripts;
    int at = startLocal_;
    for (int e : path) {
        const Edge& edge = edges_[e];
        std::vector<std::string> steps = walker_(at, edge.fromLocal);
        if (!edge.lead.empty())
            steps.push_back(edge.lead);
        steps.push_back(edge.core);
        scripts.push_back(ScriptText::settledSteps(steps));
        at = edge.toLocal;
    }
    if (toRep && !scripts.empty()) {
        std::vector<std::string> steps = walker_(at, states_[id].rep);
        // The final walk to the state's rep is merged into the last script, not appended as
        // another, so the result still has one entry per action.
        steps.insert(steps.begin(), scripts.back());
        scripts.back() = ScriptText::settledSteps(steps);
    }
    return scripts;
}

std::vector<std::string> ExplorationGraph::pathTo(int id) const {
    if (walker_)
        return stitched(id, true);
    computeDistances();
    std::vector<std::string> path;
    for (int s = id; s > 0 && via_[s] >= 0; s = edges_[via_[s]].from)
        path.push_back(edges_[via_[s]].action);
    std::reverse(path.begin(), path.end());
    return path;
}

std::vector<std::string> ExplorationGraph::pathToArrival(int id) const {
    if (walker_)
        return stitched(id, false);
    std::vector<std::string> path = pathTo(id);
    // pathTo has just brought via_ up to date, so via_[id] is the edge behind the last step. A
    // non-empty path also guarantees that it is not -1.
    if (!path.empty())
        path.back() = edges_[via_[id]].toArrival;
    return path;
}

std::string ExplorationGraph::lastCoreTo(int id) const {
    computeDistances();
    return id > 0 && via_[id] >= 0 ? edges_[via_[id]].core : std::string();
}

std::vector<int> ExplorationGraph::endings() const {
    std::vector<int> found;
    for (std::size_t s = 0; s < states_.size(); ++s)
        if (states_[s].base == kEndingWindow)
            found.push_back(static_cast<int>(s));
    return found;
}

// All endings enter the queue at distance 0, so each state gets the distance to its nearest
// ending. With edges 0->1 and 1->2 where 2 is an ending, the result is 2, 1, 0.
std::vector<int> ExplorationGraph::distancesToEnding() const {
    // Backwards from the endings over reversed edges.
    std::vector<std::vector<int>> in(states_.size());
    for (std::size_t e = 0; e < edges_.size(); ++e)
        in[edges_[e].to].push_back(static_cast<int>(e));
    std::vector<int> distance(states_.size(), -1);
    std::deque<int> queue;
    for (int s : endings()) {
        distance[s] = 0;
        queue.push_back(s);
    }
    while (!queue.empty()) {
        const int s = queue.front();
        queue.pop_front();
        for (int e : in[s]) {
            const int from = edges_[e].from;
            if (distance[from] >= 0)
                continue;
            distance[from] = distance[s] + 1;
            queue.push_back(from);
        }
    }
    return distance;
}

std::vector<int> ExplorationGraph::nextEdgesToEnding() const {
    const std::vector<int> distance = distancesToEnding();
    std::vector<int> next(states_.size(), -1);
    auto before = [this](const Edge& a, const Edge& b) {
        return std::tie(a.core, a.window, states_[a.to].key) <
               std::tie(b.core, b.window, states_[b.to].key);
    };
    for (std::size_t e = 0; e < edges_.size(); ++e) {
        const Edge& edge = edges_[e];
        // An edge from distance 3 qualifies only if it leads to distance 2. The test for <= 0 has
        // to come first: an ending has 0, and an edge from it to a state that reaches no ending
        // (-1) would otherwise pass as one step closer.
        if (distance[edge.from] <= 0 || distance[edge.to] != distance[edge.from] - 1)
            continue;
        if (next[edge.from] < 0 || before(edge, edges_[next[edge.from]]))
            next[edge.from] = static_cast<int>(e);
    }
    return next;
}

std::vector<int> ExplorationGraph::deadEnds() const {
    const std::vector<int> next = nextEdgesToEnding();
    computeDistances();
    std::vector<int> dead;
    // An ending has no next edge either, hence the test on base. Unreachable states are left out
    // because there is no path that could show them.
    for (std::size_t s = 0; s < states_.size(); ++s)
        if (states_[s].base != kEndingWindow && next[s] < 0 && distance_[s] >= 0)
            dead.push_back(static_cast<int>(s));
    // Nearest first: the shortest script shows the fault best.
    std::stable_sort(dead.begin(), dead.end(),
                     [this](int a, int b) { return distance_[a] < distance_[b]; });
    return dead;
}

std::vector<std::string> ExplorationGraph::walkthrough() const {
    computeDistances();
    int best = -1;
    // The strict comparison keeps the lowest id among equally near endings. If the start is itself
    // the nearest ending the result is empty, just as when no ending can be reached.
    for (int s : endings())
        if (distance_[s] >= 0 && (best < 0 || distance_[s] < distance_[best]))
            best = s;
    return best < 0 ? std::vector<std::string>{} : pathToArrival(best);
}

std::set<std::string> ExplorationGraph::milestonesOf(const State& state) {
    std::set<std::string> found;
    for (int kind : state.held)
        found.insert("item:" + std::to_string(kind));
    for (const std::string& hotspot : state.hotspots)
        found.insert("state:" + hotspot);
    found.insert("window:" + std::to_string(state.base));
    if (state.pop >= 0)
        found.insert("window:" + std::to_string(state.pop));
    for (int window : state.windows)
        if (window >= 0)
            found.insert("window:" + std::to_string(window));
    // Counts are cumulative: two masks give both "masks:1" and "masks:2", so a state with two also
    // holds the milestone of one.
    for (int worn = 1; worn <= state.masks; ++worn)
        found.insert("masks:" + std::to_string(worn));
    if (state.cabinet)
        found.insert("cabinet:open");
    if (state.tilesInOrder)
        found.insert("tiles:in-order");
    return found;
}

std::vector<std::set<std::string>> ExplorationGraph::milestonesOnEveryPath() const {
    const std::size_t n = states_.size();
    std::vector<std::set<std::string>> here(n);
    std::set<std::string> universe;
    for (std::size_t s = 0; s < n; ++s) {
        here[s] = milestonesOf(states_[s]);
        universe.insert(here[s].begin(), here[s].end());
    }
    if (n == 0)
        return here;
    // A greatest fixed point: everything at first, then narrowed by every edge until nothing
    // changes.
    std::vector<std::set<std::string>> passed(n, universe);
    // The start is fixed at its own milestones, as the empty path passes nothing else. The other
    // sets begin with everything and can only shrink, which is why the loop ends; a state with no
    // incoming edge keeps the full set.
    passed[0] = here[0];
    for (bool changed = true; changed;) {
        changed = false;
        for (const Edge& edge : edges_) {
            std::set<std::string> narrowed;
            // A milestone survives an edge if the target has it itself or the source had passed
            // it. Since every incoming edge gets to remove, what remains is common to all ways in.
            for (const std::string& m : passed[edge.to])
                if (here[edge.to].count(m) || passed[edge.from].count(m))
                    narrowed.insert(m);
            // narrowed is a subset of the present set, so comparing sizes is enough to see a
            // change.
            if (edge.to != 0 && narrowed.size() != passed[edge.to].size()) {
                passed[edge.to] = std::move(narrowed);
                changed = true;
            }
        }
    }
    return passed;
}

std::vector<int> ExplorationGraph::shortestPathToEndingAvoiding(
    const std::string& milestone) const {
    std::vector<int> via(states_.size(), -1);
    std::vector<char> reached(states_.size(), 0);
    std::vector<std::vector<int>> out(states_.size());
    for (std::size_t e = 0; e < edges_.size(); ++e)
        out[edges_[e].from].push_back(static_cast<int>(e));
    // Milestones belong to states, so avoiding one means not entering a state that has it. The
    // start counts too: if it has the milestone, no path qualifies.
    auto avoids = [&](int s) { return !milestonesOf(states_[s]).count(milestone); };
    if (states_.empty() || !avoids(0))
        return {};
    std::deque<int> queue{0};
    reached[0] = 1;
    while (!queue.empty()) {
        const int s = queue.front();
        queue.pop_front();
        // Tested when a state leaves the queue; breadth-first order makes the first ending found a
        // nearest one. A start that is an ending yields an empty path, which callers cannot tell
        // from no path.
        if (states_[s].base == kEndingWindow) {
            std::vector<int> path;
            for (int at = s; at != 0; at = edges_[via[at]].from)
                path.push_back(via[at]);
            std::reverse(path.begin(), path.end());
            return path;
        }
        for (int e : out[s]) {
            const int t = edges_[e].to;
            if (reached[t] || !avoids(t))
                continue;
            reached[t] = 1;
            via[t] = e;
            queue.push_back(t);
        }
    }
    return {};
}

std::map<std::string, std::set<std::string>> ExplorationGraph::milestoneChart(
    const Namer& names) const {
    std::map<std::string, std::set<std::string>> chart;
    if (states_.empty())
        return chart;
    const std::size_t n = states_.size();
    std::vector<std::set<std::string>> here(n);
    for (std::size_t s = 0; s < n; ++s)
        here[s] = milestonesOf(states_[s]);
    // passed[s]: the milestones on every path from the start to s.
    const std::vector<std::set<std::string>> passed = milestonesOnEveryPath();
    const std::set<std::string>& atStart = here[0];
    // Collects milestones that an eager edge's target has and that were not already passed on
    // every path to its source. Only these need the extra proof of use below.
    std::set<std::string> madeEagerly;
    for (const Edge& edge : edges_)
        if (edge.eager)
            for (const std::string& m : here[edge.to])
                if (!passed[edge.from].count(m))
                    madeEagerly.insert(m);
    // used[s]: what eager steps made that a step on every path to s named after it was made
    // (the masks picked up first and worn later): a greatest fixed point like `passed`.
    std::vector<std::set<std::string>> used(n, madeEagerly);
    // Nothing has been used before the first step. Clearing the start is what lets the narrowing
    // spread, since it reaches other states through their incoming edges.
    used[0].clear();
    for (bool changed = true; changed;) {
        changed = false;
        for (const Edge& edge : edges_) {
            if (edge.to == 0)
                continue;
            std::set<std::string> narrowed;
            // d stays used at the target if it was used at the source, or if it had been passed
            // there and this edge names it. The edge that makes d does not count as using it
            // unless d was passed before.
            for (const std::string& d : used[edge.to])
                if (used[edge.from].count(d) || (passed[edge.from].count(d) && names(d, edge)))
                    narrowed.insert(d);
            if (narrowed.size() != used[edge.to].size()) {
                used[edge.to] = std::move(narrowed);
                changed = true;
            }
        }
    }
    // Dominators of m: what every edge that first reaches m had passed before it.
    std::map<std::string, std::set<std::string>> dominators;
    std::map<std::string, bool> seen;
    for (const Edge& edge : edges_) {
        for (const std::string& m : here[edge.to]) {
            if (atStart.count(m) || passed[edge.from].count(m))
                continue;
            std::set<std::string> before;
            for (const std::string& d : passed[edge.from])
                if (!atStart.count(d) &&
                    (!madeEagerly.count(d) || used[edge.from].count(d) || names(d, edge)))
                    before.insert(d);
            // A separate flag is needed because an empty set is a valid result: the first edge
            // sets the dominators, and later ones may only intersect with them.
            if (!seen[m]) {
                dominators[m] = before;
                seen[m] = true;
            } else {
                std::set<std::string> both;
                std::set_intersection(dominators[m].begin(), dominators[m].end(), before.begin(),
                                      before.end(), std::inserter(both, both.begin()));
                dominators[m] = both;
            }
        }
    }
    // Direct edges only: d is kept when no other dominator of m is itself after d.
    for (const auto& [m, doms] : dominators) {
        std::set<std::string> direct;
        for (const std::string& d : doms) {
            bool implied = false;
            // If C has dominators A and B, and B has A, then A is implied by B and the chart lists
            // only B for C.
            for (const std::string& other : doms)
                if (other != d && dominators.count(other) && dominators.at(other).count(d))
                    implied = true;
            if (!implied)
                direct.insert(d);
        }
        chart[m] = direct;
    }
    return chart;
}

}  // namespace host::explorer
