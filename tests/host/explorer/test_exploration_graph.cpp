#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/explorer/ExplorationGraph.h"

using host::explorer::ExplorationGraph;

namespace {

// States named by their key; the ending is the one standing in the ending's window.
int add(ExplorationGraph& graph, const std::string& key, int base = 1000003) {
    ExplorationGraph::State state;
    state.key = key;
    state.base = base;
    return graph.addState(state).first;
}

// start -> a -> ending, start -> b -> c (c leads nowhere), b -> start.
struct Story {
    ExplorationGraph graph;
    int start, a, b, c, ending;
    Story() {
        start = add(graph, "start");
        a = add(graph, "a");
        b = add(graph, "b");
        c = add(graph, "c");
        ending = add(graph, "ending", ExplorationGraph::kEndingWindow);
        graph.addEdge(start, "tap-hotspot 1", a);
        graph.addEdge(a, "use-item Props_Key", ending);
        graph.addEdge(start, "tap-hotspot 2", b);
        graph.addEdge(b, "close-pop", start);
        graph.addEdge(b, "drag-item Props_Paper to-hotspot 4", c);
    }
};

TEST(ExplorationGraph, AStateAddedTwiceIsOneState) {
    Story story;
    EXPECT_EQ(add(story.graph, "b"), story.b);
    EXPECT_EQ(story.graph.stateCount(), 5u);
    EXPECT_EQ(story.graph.find("c"), story.c);
    EXPECT_EQ(story.graph.find("nowhere"), -1);
}

TEST(ExplorationGraph, ADeadEndIsAReachableStateWithNoWayToTheEnding) {
    Story story;
    EXPECT_EQ(story.graph.deadEnds(), std::vector<int>{story.c});
    EXPECT_EQ(story.graph.endings(), std::vector<int>{story.ending});
}

TEST(ExplorationGraph, TheWalkthroughIsTheShortestPathToTheEnding) {
    Story story;
    // A longer way to the ending through b, which must not be chosen.
    const int d = add(story.graph, "d");
    story.graph.addEdge(story.b, "tap-hotspot 5", d);
    story.graph.addEdge(d, "tap-hotspot 6", story.ending);
    EXPECT_EQ(story.graph.walkthrough(),
              (std::vector<std::string>{"tap-hotspot 1", "use-item Props_Key"}));
    EXPECT_TRUE(story.graph.deadEnds() == std::vector<int>{story.c});
    EXPECT_EQ(story.graph.pathTo(story.c),
              (std::vector<std::string>{"tap-hotspot 2", "drag-item Props_Paper to-hotspot 4"}));
    EXPECT_EQ(story.graph.targetOf(story.b, "close-pop"), story.start);
}

TEST(ExplorationGraph, NoEndingLeavesNoWalkthroughAndEveryStateADeadEnd) {
    ExplorationGraph graph;
    const int start = add(graph, "start");
    const int next = add(graph, "next");
    graph.addEdge(start, "tap-hotspot 1", next);
    EXPECT_TRUE(graph.walkthrough().empty());
    EXPECT_EQ(graph.deadEnds(), (std::vector<int>{start, next}));
}

}  // namespace

namespace {

// Two equally short ways to the ending, found in either order: the hint (the first edge of a
// shortest way) is the same edge by its action, not the one found first.
TEST(ExplorationGraph, TheNextStepOfEqualWaysIsChosenByItsActionNotByWhenItWasFound) {
    for (bool zFirst : {true, false}) {
        ExplorationGraph graph;
        const int start = add(graph, "start");
        const int y = add(graph, "y");
        const int z = add(graph, "z");
        const int ending = add(graph, "ending", ExplorationGraph::kEndingWindow);
        if (zFirst)
            graph.addEdge(start, "tap-hotspot 9", z);
        graph.addEdge(start, "tap-hotspot 1", y);
        if (!zFirst)
            graph.addEdge(start, "tap-hotspot 9", z);
        graph.addEdge(y, "use-item Props_Key", ending);
        graph.addEdge(z, "use-item Props_Key", ending);
        const std::vector<int> next = graph.nextEdgesToEnding();
        EXPECT_EQ(graph.edges()[next[start]].action, "tap-hotspot 1") << zFirst;
        EXPECT_EQ(graph.distancesToEnding()[start], 2);
        EXPECT_EQ(next[ending], -1);
    }
}

// A way to the ending that never holds the key is found, and none is when every way holds it.
TEST(ExplorationGraph, AWayToTheEndingAvoidingAMilestoneIsFoundWhereThereIsOne) {
    ExplorationGraph graph;
    ExplorationGraph::State start;
    start.key = "start";
    start.base = 1000003;
    ExplorationGraph::State keyed = start;
    keyed.key = "keyed";
    keyed.held = {7};
    ExplorationGraph::State ending = keyed;
    ending.key = "ending";
    ending.base = ExplorationGraph::kEndingWindow;
    const int s = graph.addState(start).first;
    const int k = graph.addState(keyed).first;
    const int e = graph.addState(ending).first;
    graph.addEdge(s, "tap-prop Props_Key", k);
    graph.addEdge(k, "drag-item Props_Key to-hotspot 4", e);
    EXPECT_TRUE(graph.shortestPathToEndingAvoiding("item:7").empty());
    EXPECT_EQ(graph.milestonesOnEveryPath()[e].count("item:7"), 1u);

    ExplorationGraph::State shortcut = start;
    shortcut.key = "shortcut";
    shortcut.base = ExplorationGraph::kEndingWindow;
    const int cut = graph.addState(shortcut).first;
    graph.addEdge(s, "tap-hotspot 2000401", cut);
    const std::vector<int> path = graph.shortestPathToEndingAvoiding("item:7");
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(graph.edges()[path[0]].action, "tap-hotspot 2000401");
    EXPECT_EQ(graph.milestonesOnEveryPath()[cut].count("item:7"), 0u);
}

// Masks worn, the cabinet and the tiles in order are milestones of their own.
TEST(ExplorationGraph, MasksCabinetAndTilesAreMilestones) {
    ExplorationGraph::State state;
    state.base = 1000006;
    state.masks = 2;
    state.cabinet = true;
    state.tilesInOrder = true;
    const std::set<std::string> found = ExplorationGraph::milestonesOf(state);
    for (const char* m : {"masks:1", "masks:2", "cabinet:open", "tiles:in-order", "window:1000006"})
        EXPECT_EQ(found.count(m), 1u) << m;
    EXPECT_EQ(found.count("masks:3"), 0u);
}

}  // namespace
