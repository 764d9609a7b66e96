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
