/*
 * Records window states and the moves between them as jobs explore them, then condenses them into
 * an ExplorationGraph. Jobs start at an entry state; foundBy links each state to the move that
 * found it, so treeWalk and pathTo can rebuild the steps to it. finishJob settles which states of
 * an eager job live on. build then groups states that can reach each other into nodes, adds these
 * as graph states, turns moves between them into edges and attaches the findings. The partition it
 * makes stays in parts_, where walk reads it.
 */
#include "host/explorer/ExplorationLog.h"

#include <algorithm>
#include <deque>

#include "JsonReading.h"
#include "host/script/ScriptText.h"

namespace host::explorer {

namespace {

// Rebuilds a graph state from the JSON text of its key; persistent is only stored. The fields a
// key does not supply here, such as world, windows and rep, are left for addStates to fill.
ExplorationGraph::State stateFromKey(const std::string& key, const std::string& persistent) {
    ExplorationGraph::State state;
    state.key = key;
    state.persistent = persistent;
    Json::Value value;
    // After a failed parse the value is reset to null, so the reads below see absent members
    // rather than whatever the parse left behind.
    if (!JsonReading::parse(key, value))
        value = Json::Value();
    state.base = value["base"].asInt();
    state.pop = value["pop"].asInt();
    for (const Json::Value& kind : value["bag"])
        state.bag.insert(kind.asInt());
    for (const Json::Value& kind : value["held"])
        state.held.insert(kind.asInt());
    state.masks = value["masks"].isInt() ? value["masks"].asInt() : 0;
    state.cabinet = value["cabinet"].asBool();
    const Json::Value& tiles = value["tiles"];
    // In order means exactly eight integers counting 1 to 8 by position; the loop stops at the
    // first that differs. A missing or shorter list is not in order.
    state.tilesInOrder = tiles.isArray() && tiles.size() == 8;
    for (Json::ArrayIndex i = 0; i < tiles.size() && state.tilesInOrder; ++i)
        state.tilesInOrder = tiles[i].isInt() && tiles[i].asInt() == static_cast<int>(i) + 1;
    const Json::Value& windows = value["hotspots"];
    for (const std::string& wind : windows.getMemberNames()) {
        for (const std::string& npc : windows[wind].getMemberNames()) {
            const Json::Value& current = windows[wind][npc];
            // A key writes a state "TAG#INDEX", with "*" where its selection counts.
            const std::string text = current.asString();
            // Window "3", hotspot "7" and text "OPEN#2" become "3/7/OPEN". Without either mark
            // find_first_of returns npos and the whole text is kept.
            state.hotspots.insert(wind + "/" + npc + "/" +
                                  text.substr(0, text.find_first_of("#*")));
        }
    }
    return state;
}

}  // namespace

int ExplorationLog::find(const std::string& key) const {
    const auto it = ids_.find(key);
    return it == ids_.end() ? -1 : it->second;
}

// Returns the existing id for a known key and leaves that state's world and persistent text
// untouched. A key that finishJob has forgotten counts as new and gets a fresh id, while the
// discarded entry stays in locals_ so that old ids remain valid.
std::pair<int, bool> ExplorationLog::addLocal(const std::string& key, const std::string& world,
                                              const std::string& persistent) {
    if (const int known = find(key); known >= 0)
        return {known, false};
    const int id = static_cast<int>(locals_.size());
    Local local;
    local.key = key;
    local.world = world;
    local.persistent = persistent;
    locals_.push_back(std::move(local));
    ids_.emplace(key, id);
    return {id, true};
}

int ExplorationLog::addMove(int from, const std::string& action, int to, int job, bool exit) {
    const int id = static_cast<int>(moves_.size());
    moves_.push_back({from, action, to, job, exit});
    // emplace does not overwrite, so targetOf answers with the first move recorded for a state and
    // action, though repeats are still kept in moves_. The source id is all digits, so the tab
    // keeps two different pairs from forming the same text.
    firstMove_.emplace(std::to_string(from) + "\t" + action, id);
    movesFrom_[from].push_back(id);
    return id;
}

// Exit moves are passed over, and the earliest recorded of several matching moves is returned.
int ExplorationLog::moveBetween(int from, int to) const {
    const auto it = movesFrom_.find(from);
    if (it == movesFrom_.end())
        return -1;
    for (int m : it->second)
        if (moves_[m].to == to && !moves_[m].exit)
            return m;
    return -1;
}

int ExplorationLog::targetOf(int from, const std::string& action) const {
    const auto it = firstMove_.find(std::to_string(from) + "\t" + action);
    return it == firstMove_.end() ? -1 : moves_[it->second].to;
}

int ExplorationLog::addJob(int entry, std::vector<std::string> path) {
    const int id = static_cast<int>(jobs_.size());
    Job job;
    job.entry = entry;
    job.path = std::move(path);
    jobs_.push_back(std::move(job));
    locals_.at(entry).job = id;
    // An entry is the root of its job's tree: without a finding move, treeWalk stops here and
    // pathTo continues with the job's own path. The state may have been found by another job
    // before, and that link is cut.
    locals_[entry].foundBy = -1;
    return id;
}

// Follows foundBy back to the nearest state without one, then reverses. If move 4 led from entry 0
// to 1 and move 6 from 1 to 2, treeWalk(2) gives the actions of 4 and then 6; for an entry it
// gives nothing.
std::vector<std::string> ExplorationLog::treeWalk(int local) const {
    std::vector<std::string> steps;
    for (int at = local; locals_.at(at).foundBy >= 0;) {
        const Move& move = moves_[locals_[at].foundBy];
        steps.push_back(move.action);
        at = move.from;
    }
    std::reverse(steps.begin(), steps.end());
    return steps;
}

std::vector<std::string> ExplorationLog::pathTo(int local) const {
    // Back over the moves that found each state, to the entry of the job that found the first.
    int root = local;
    // Needs a root that is the entry of a job, since that job's path supplies the steps before the
    // tree walk.
    while (locals_.at(root).foundBy >= 0)
        root = moves_[locals_[root].foundBy].from;
    std::vector<std::string> path = jobs_.at(locals_[root].job).path;
    for (std::string& step : treeWalk(local))
        path.push_back(std::move(step));
    return path;
}

// Marks the job done and returns the states to go on with. For an ordinary job these are its
// arrivals, unchanged. For an eager job they are the eager move's target, if it has no job yet,
// and those states marked as wanted.
std::vector<int> ExplorationLog::finishJob(int id) {
    Job& job = jobs_.at(id);
    job.done = true;
    if (!job.eager)
        return job.arrivals;
    // Taken now: the states on the way may get jobs of their own below, which ends their walk.
    if (job.eagerMove >= 0)
        job.eagerWalk = treeWalk(moves_[job.eagerMove].from);
    // Only the eager action's outcome goes on; the rest is forgotten unless another job leads
    // there, in which case it is explored again from there.
    std::vector<int> again;
    const int kept = job.eagerMove >= 0 ? moves_[job.eagerMove].to : -1;
    auto forget = [&](int local) {
        Local& state = locals_[local];
        if (local == kept && state.job < 0) {
            again.push_back(local);
            return;
        }
        if (state.wanted) {
            again.push_back(local);
            return;
        }
        // Discarding only sets a flag and frees the key. The entry, its moves and its foundBy link
        // stay, and addStates and addFindings still read them.
        state.discarded = true;
        ids_.erase(state.key);
    };
    for (int local : job.locals)
        forget(local);
    for (int local : job.arrivals)
        if (local != kept || locals_[local].job < 0)
            forget(local);
    // A state can be listed under both locals and arrivals, so duplicates are removed; unique only
    // drops neighbours, hence the sort before it.
    std::sort(again.begin(), again.end());
    again.erase(std::unique(again.begin(), again.end()), again.end());
    return again;
}

// Breadth-first search over the moves inside one node, so the steps returned are the fewest. The
// result is empty both when the two states are the same and when no inside move connects them, as
// for states of different nodes.
std::vector<std::string> ExplorationLog::walk(const Partition& parts, int from, int to) const {
    if (from == to)
        return {};
    std::unordered_map<int, int> via{{from, -1}};
    std::deque<int> queue{from};
    while (!queue.empty()) {
        const int at = queue.front();
        queue.pop_front();
        for (int m : parts.inside[at]) {
            const int next = moves_[m].to;
            if (via.count(next))
                continue;
            via[next] = m;
            if (next == to) {
                std::vector<std::string> steps;
                for (int s = to; via[s] >= 0; s = moves_[via[s]].from)
                    steps.push_back(moves_[via[s]].action);
                std::reverse(steps.begin(), steps.end());
                return steps;
            }
            queue.push_back(next);
        }
    }
    return {};
}

bool ExplorationLog::isEagerJob(int job) const {
    return job >= 0 && jobs_[job].eager;
}

std::vector<char> ExplorationLog::groupedStates() const {
    // Explored states of worlds explored to the end are grouped by mutual reach; the entry of a
    // world that ended in an eager action, and a state never explored, stand alone.
    std::vector<char> grouped(locals_.size(), 0);
    for (std::size_t s = 0; s < locals_.size(); ++s)
        grouped[s] = !locals_[s].discarded && locals_[s].job >= 0 && !isEagerJob(locals_[s].job);
    return grouped;
}

// Lists, per source state, the moves that may join states into one node. Exits, moves made in
// eager jobs and moves touching an ungrouped state are left out, so they cannot merge anything.
std::vector<std::vector<int>> ExplorationLog::movesAmong(const std::vector<char>& grouped) const {
    std::vector<std::vector<int>> out(locals_.size());
    for (std::size_t m = 0; m < moves_.size(); ++m) {
        const Move& move = moves_[m];
        if (!move.exit && !isEagerJob(move.job) && grouped[move.from] && grouped[move.to])
            out[move.from].push_back(static_cast<int>(m));
    }
    return out;
}

// Gives each state a component number and sets the count. With moves 0->1, 1->2, 2->0 and 2->3,
// state 3 closes first as component 0. State 2 sees 0 on the stack and gets low 0, which passes up
// to 0, so 2, 1 and 0 are popped together as component 1.
std::vector<int> ExplorationLog::components(const std::vector<char>& grouped,
                                            const std::vector<std::vector<int>>& out,
                                            int& components) const {
    const int n = static_cast<int>(locals_.size());
    // Strongly connected parts (Tarjan's algorithm, without recursion).
    std::vector<int> index(n, -1), low(n, 0), component(n, -1);
    std::vector<char> onStack(n, 0);
    std::vector<int> stack;
    int counter = 0;
    components = 0;
    for (int root = 0; root < n; ++root) {
        if (!grouped[root] || index[root] >= 0)
            continue;
        std::vector<std::pair<int, std::size_t>> calls{{root, 0}};
        index[root] = low[root] = counter++;
        stack.push_back(root);
        onStack[root] = 1;
        while (!calls.empty()) {
            // Both names refer into calls.back(), so push_back and pop_back can leave them
            // dangling. That is why the loop continues right after a push, and why `at` is copied
            // before the pop.
            auto& [at, next] = calls.back();
            if (next < out[at].size()) {
                const int to = moves_[out[at][next++]].to;
                if (index[to] < 0) {
                    index[to] = low[to] = counter++;
                    stack.push_back(to);
                    onStack[to] = 1;
                    calls.push_back({to, 0});
                } else if (onStack[to]) {
                    // Only states still on the stack count. One already given a component cannot
                    // lead back here, and using its index would lower low wrongly.
                    low[at] = std::min(low[at], index[to]);
                }
                continue;
            }
            // No state reached from here leads further back, so everything above `at` on the
            // stack, and `at` itself, forms one component.
            if (low[at] == index[at]) {
                for (int member = -1; member != at;) {
                    member = stack.back();
                    stack.pop_back();
                    onStack[member] = 0;
                    component[member] = components;
                }
                ++components;
            }
            const int finished = at;
            calls.pop_back();
            if (!calls.empty())
                low[calls.back().first] = std::min(low[calls.back().first], low[finished]);
        }
    }
    // States that are ungrouped but not discarded each get a component of their own. Discarded
    // ones keep -1, which later becomes a nodeOf of -1.
    for (int s = 0; s < n; ++s)
        if (!locals_[s].discarded && component[s] < 0)
            component[s] = components++;
    return component;
}

// Renumbers the components, because the search closes the furthest ones first and may give the
// start a high number. It also keeps, for each state, the moves that stay in its node, which are
// the ones walk may use.
void ExplorationLog::partition(const std::vector<int>& component, int components,
                               const std::vector<std::vector<int>>& out) {
    const int n = static_cast<int>(locals_.size());
    Partition& parts = parts_;
    parts = Partition();
    parts.nodeOf.assign(n, -1);
    parts.inside.assign(n, {});
    // Node ids in the order of their first state, so the start's node is node 0.
    std::vector<int> nodeOfComponent(components, -1);
    for (int s = 0; s < n; ++s) {
        if (component[s] < 0)
            continue;
        int& node = nodeOfComponent[component[s]];
        if (node < 0) {
            node = static_cast<int>(parts.members.size());
            parts.members.emplace_back();
        }
        parts.nodeOf[s] = node;
        parts.members[node].push_back(s);
    }
    for (int s = 0; s < n; ++s)
        for (int m : out[s])
            if (parts.nodeOf[moves_[m].to] == parts.nodeOf[s])
                parts.inside[s].push_back(m);
    for (const std::vector<int>& members : parts.members) {
        // The member with the smallest key represents the node, so the choice depends on the
        // node's contents and not on the order in which they were found.
        int best = members.front();
        for (int s : members)
            if (locals_[s].key < locals_[best].key)
                best = s;
        parts.rep.push_back(best);
    }
}

void ExplorationLog::addStates(ExplorationGraph& graph) const {
    const Partition& parts = parts_;
    for (std::size_t node = 0; node < parts.members.size(); ++node) {
        const Local& rep = locals_[parts.rep[node]];
        ExplorationGraph::State state = stateFromKey(rep.key, rep.persistent);
        // Starts from the node's members; the job's states added below may be discarded ones,
        // whose keys can still be read from locals_.
        std::vector<int> shown = parts.members[node];
        // A world left by an eager action showed every window its job walked through.
        const Local& first = locals_[parts.members[node].front()];
        if (first.job >= 0 && jobs_[first.job].eager &&
            jobs_[first.job].entry == parts.members[node].front())
            shown.insert(shown.end(), jobs_[first.job].locals.begin(),
                         jobs_[first.job].locals.end());
        for (int s : shown) {
            const ExplorationGraph::State member = stateFromKey(locals_[s].key, "");
            state.windows.insert(member.base);
            if (member.pop >= 0)
                state.windows.insert(member.pop);
        }
        state.rep = parts.rep[node];
        state.world = rep.world;
        // States are added in node order, and the later steps use node numbers as graph ids. That
        // holds only if the graph was empty before, and because representatives have different
        // keys.
        graph.addState(std::move(state));
    }
}

// Here `before` holds the steps from the node's rep to where the move is taken. With before [a],
// action b and a walk [c] on to the target's rep, toArrival settles a, b and the edge's action
// settles a, b, c. A move whose source or target has no node adds nothing.
void ExplorationLog::addEdge(ExplorationGraph& graph, int from, std::vector<std::string> before,
                             const Move& move, bool eager) const {
    const Partition& parts = parts_;
    const int to = parts.nodeOf[move.to];
    if (from < 0 || to < 0)
        return;
    // An ordinary edge can be walked to directly, so it starts where the move does and needs no
    // lead. The states on the way to an eager move may have no node for walk to cross, so that
    // edge starts at the rep and carries its steps as lead. The lead must be settled before the
    // action is pushed.
    const int fromLocal = eager ? parts.rep[from] : move.from;
    const std::string lead = eager ? ScriptText::settledSteps(before) : std::string();
    before.push_back(move.action);
    const std::string toArrival = ScriptText::settledSteps(before);
    for (std::string& step : walk(parts, move.to, parts.rep[to]))
        before.push_back(std::move(step));
    // The action counts as taken in the popup window when one is open, otherwise in the base
    // window.
    const ExplorationGraph::State where = stateFromKey(locals_[move.from].key, "");
    const int index = graph.addEdge(from, ScriptText::settledSteps(before), to, move.action,
                                    toArrival, eager, where.pop >= 0 ? where.pop : where.base);
    ExplorationGraph::Edge& added = graph.edge(index);
    added.fromLocal = fromLocal;
    added.toLocal = move.to;
    added.lead = lead;
}

// Handles ordinary moves first, then one edge per eager job. The second loop checks the entry's
// present job, because addJob may since have given that state an ordinary one whose moves the
// first loop covers. Returns how many non-exit moves leave their node for something other than an
// ending.
std::size_t ExplorationLog::addEdges(ExplorationGraph& graph,
                                     const std::vector<char>& grouped) const {
    const Partition& parts = parts_;
    std::size_t oneWay = 0;
    for (const Move& move : moves_) {
        if (isEagerJob(move.job) || !grouped[move.from] || move.to < 0 ||
            locals_[move.to].discarded)
            continue;
        // Moves within a node are covered by walk and need no edge. An exit gets one even when it
        // leads back into its own node.
        const bool leaves = parts.nodeOf[move.from] != parts.nodeOf[move.to];
        if (!move.exit && !leaves)
            continue;
        // Looks the target up in the graph by node number, so addStates must have run already.
        if (!move.exit &&
            graph.state(parts.nodeOf[move.to]).base != ExplorationGraph::kEndingWindow)
            ++oneWay;
        const int from = parts.nodeOf[move.from];
        addEdge(graph, from, walk(parts, parts.rep[from], move.from), move, false);
    }
    // A world left by an eager action: from its entry, the way to where it was taken, then it.
    for (const Job& job : jobs_)
        if (job.eager && job.eagerMove >= 0 && !locals_[job.entry].discarded &&
            locals_[job.entry].job >= 0 && jobs_[locals_[job.entry].job].eager)
            addEdge(graph, parts.nodeOf[job.entry], job.eagerWalk, moves_[job.eagerMove], true);

    return oneWay;
}

// Attaches each finding to a node with a script that starts from the node's rep: the walk to the
// state, then any steps from `before`, then the finding's action if it has one.
void ExplorationLog::addFindings(ExplorationGraph& graph) const {
    const Partition& parts = parts_;
    const int n = static_cast<int>(locals_.size());
    for (const Finding& finding : findings_) {
        int local = finding.local;
        std::vector<std::string> before;
        // A discarded state has no node but may still have a job. The finding then moves to that
        // job's entry, and the tree walk supplies the steps from there.
        if (local >= 0 && local < n && parts.nodeOf[local] < 0 && locals_[local].job >= 0) {
            before = treeWalk(local);
            local = jobs_[locals_[local].job].entry;
        }
        // Without any node to hang it on, the finding is still reported, under state 0 and with
        // its action as recorded.
        if (local < 0 || local >= n || parts.nodeOf[local] < 0) {
            graph.addFinding({finding.kind, finding.what, 0, finding.action, finding.resumeCheck});
            continue;
        }
        const int node = parts.nodeOf[local];
        std::vector<std::string> steps = walk(parts, parts.rep[node], local);
        steps.insert(steps.end(), before.begin(), before.end());
        if (!finding.action.empty())
            steps.push_back(finding.action);
        graph.addFinding({finding.kind, finding.what, node, ScriptText::settledSteps(steps),
                          finding.resumeCheck});
    }
}

// The order matters: the partition needs the components, edges and findings need parts_, and edges
// also read the states already in the graph. Returns the one-way count from addEdges.
std::size_t ExplorationLog::build(ExplorationGraph& graph) {
    const std::vector<char> grouped = groupedStates();
    const std::vector<std::vector<int>> out = movesAmong(grouped);
    int count = 0;
    const std::vector<int> component = components(grouped, out, count);
    partition(component, count, out);
    addStates(graph);
    const std::size_t oneWay = addEdges(graph, grouped);
    addFindings(graph);
    // The walker holds `this` and reads parts_ at each call, so this log must stay alive and in
    // place while the graph makes paths, and another build changes what it walks on. The 0 is the
    // first state recorded, where every path begins.
    graph.setWalker([this](int from, int to) { return walk(parts_, from, to); }, 0);
    return oneWay;
}

}  // namespace host::explorer
