/*
 * Checks the mapping between a 1024 by 768 design space, the points where the game draws in a
 * window, and view points whose y runs down from the top. The picture is scaled evenly until it
 * fits the window and is then centred, which leaves bars on two sides when the proportions differ.
 * On top of this, an x can be kept as a distance from the left or right window edge and resolved
 * again for another window size. Such an x can also be read from text, with or without an edge.
 */
#include <gtest/gtest.h>

#include "common/case_names.h"

#include "host/core/DesignSpace.h"

namespace {

using engine::Size;
using engine::Vec2;

struct MappingCase {
    Size window;
    Vec2 design;
    // Expected window point, with y running up from the bottom; the expected view point is worked
    // out from it in the test.
    Vec2 world;
};

class DesignToWorld : public testing::TestWithParam<MappingCase> {};

TEST_P(DesignToWorld, PlacesTheDesignPointWhereTheGameSceneDrawsIt) {
    const MappingCase& c = GetParam();
    const Vec2 world = host::designToWorld(c.design, c.window);
    EXPECT_NEAR(world.x, c.world.x, 0.01f);
    EXPECT_NEAR(world.y, c.world.y, 0.01f);
    const Vec2 view = host::designToView(c.design, c.window);
    EXPECT_NEAR(view.x, c.world.x, 0.01f);
    // World y counts from the bottom and view y from the top: in a window 800 high, world y 0 is
    // view y 800.
    EXPECT_NEAR(view.y, c.window.height - c.world.y, 0.01f);
    // And back: a touch where the point is drawn lands on the design point.
    const Vec2 design = host::viewToDesign(view, c.window);
    EXPECT_NEAR(design.x, c.design.x, 0.01f);
    EXPECT_NEAR(design.y, c.design.y, 0.01f);
}

// The scale is the smaller of width / 1024 and height / 768. For 1280x800 that is 800 / 768 =
// 1.0417, so the picture is 1066.67 wide and (1280 - 1066.67) / 2 = 106.67 stays free on each
// side. For 700x780 it is 700 / 1024 = 0.6836: the picture is 525 high, the lower bar 127.5, and
// the top edge lies at 652.5.
INSTANTIATE_TEST_SUITE_P(
    Windows, DesignToWorld,
    testing::Values(
        // The design window itself: nothing moves.
        MappingCase{{1024, 768}, {0, 0}, {0, 0}},
        MappingCase{{1024, 768}, {1024, 768}, {1024, 768}},
        MappingCase{{1024, 768}, {300.5f, 20}, {300.5f, 20}},
        // 16:10 is scaled to the height and centred: bars of 106.67 points on both sides.
        MappingCase{{1280, 800}, {0, 0}, {106.67f, 0}},
        MappingCase{{1280, 800}, {512, 384}, {640, 400}},
        MappingCase{{1280, 800}, {1024, 768}, {1173.33f, 800}},
        // Twice the design size: twice every coordinate.
        MappingCase{{2048, 1536}, {0, 0}, {0, 0}}, MappingCase{{2048, 1536}, {100, 50}, {200, 100}},
        MappingCase{{2048, 1536}, {1024, 768}, {2048, 1536}},
        // Narrower than 4:3: scaled to the width and letterboxed, bars above and below.
        MappingCase{{800, 768}, {0, 0}, {0, 84}}, MappingCase{{800, 768}, {512, 384}, {400, 384}},
        MappingCase{{700, 780}, {1024, 768}, {700, 652.5f}}),
    [](const testing::TestParamInfo<MappingCase>& info) {
        const MappingCase& c = info.param;
        return testing_env::caseName(
            info.index, std::to_string(static_cast<int>(c.window.width)) + "x" +
                            std::to_string(static_cast<int>(c.window.height)) + " at " +
                            std::to_string(static_cast<int>(c.design.x)) + " " +
                            std::to_string(static_cast<int>(c.design.y)));
    });

// The same point of an edge-bound screen part, recorded at one window size, lands at the same
// distance from that edge at another.
TEST(DesignX, AnEdgeBoundXKeepsItsDistanceFromThatEdgeAtEverySize) {
    const Size recorded(1280, 800);
    // This window is wider than the picture, so its left edge lies at -106.67 / 1.0417 = -102.4 in
    // design space and its right edge at 1126.4. The two recorded x are therefore -62.4 and
    // 1071.4.
    const float barItemX = host::windowLeftInDesign(recorded) + 40.f;
    const float buttonX = host::windowRightInDesign(recorded) - 55.f;
    const host::DesignX item = host::designXFromEdge(barItemX, host::DesignEdge::Left, recorded);
    const host::DesignX button = host::designXFromEdge(buttonX, host::DesignEdge::Right, recorded);
    EXPECT_NEAR(item.offset, 40.0, 0.01);
    EXPECT_NEAR(button.offset, -55.0, 0.01);
    // The two 4:3 sizes have no side bars, so the edges are 0 and 1024 and the points resolve to
    // 40 and 969. The third size is the recorded one and must give back the recorded x.
    for (const Size replayed : {Size(1024, 768), Size(800, 600), Size(1280, 800)}) {
        EXPECT_NEAR(host::resolveDesignX(item, replayed), host::windowLeftInDesign(replayed) + 40.f,
                    0.01f);
        EXPECT_NEAR(host::resolveDesignX(button, replayed),
                    host::windowRightInDesign(replayed) - 55.f, 0.01f);
        // The window's edges in design space are those of the picture drawn at that size.
        EXPECT_NEAR(host::designToWorld(Vec2(host::windowLeftInDesign(replayed), 0), replayed).x,
                    0.f, 0.01f);
    }
    // Without an edge the offset is the design x itself and comes back unchanged.
    EXPECT_FLOAT_EQ(host::resolveDesignX(host::DesignX{host::DesignEdge::None, 300.5}, recorded),
                    300.5f);
}

struct DesignXWord {
    std::string word;
    // When this is false the word must be refused, and the edge and offset of the row are not
    // looked at.
    bool valid;
    host::DesignEdge edge;
    double offset;
};

class ParseDesignX : public testing::TestWithParam<DesignXWord> {};

TEST_P(ParseDesignX, ReadsAPlainOrAnEdgeBoundX) {
    const auto x = host::parseDesignX(GetParam().word);
    ASSERT_EQ(x.has_value(), GetParam().valid) << GetParam().word;
    if (!x)
        return;
    EXPECT_EQ(x->edge, GetParam().edge);
    EXPECT_DOUBLE_EQ(x->offset, GetParam().offset);
}

using host::DesignEdge;
// An edge word needs a sign and a finite number behind it: left-2.25 lies 2.25 outside the left
// edge and right-55 lies 55 inside the right one, while left40, a bare right and left+nan are
// refused. A plain number may carry a sign of its own.
INSTANTIATE_TEST_SUITE_P(Words, ParseDesignX,
                         testing::Values(DesignXWord{"512", true, DesignEdge::None, 512},
                                         DesignXWord{"-10.5", true, DesignEdge::None, -10.5},
                                         DesignXWord{"+3", true, DesignEdge::None, 3},
                                         DesignXWord{"left+40", true, DesignEdge::Left, 40},
                                         DesignXWord{"left-2.25", true, DesignEdge::Left, -2.25},
                                         DesignXWord{"right-55", true, DesignEdge::Right, -55},
                                         DesignXWord{"right+0", true, DesignEdge::Right, 0},
                                         DesignXWord{"left40", false, DesignEdge::None, 0},
                                         DesignXWord{"left+", false, DesignEdge::None, 0},
                                         DesignXWord{"right", false, DesignEdge::None, 0},
                                         DesignXWord{"middle+4", false, DesignEdge::None, 0},
                                         DesignXWord{"left+nan", false, DesignEdge::None, 0},
                                         DesignXWord{"", false, DesignEdge::None, 0}));

TEST(WorldToView, FlipsTheVerticalAxisAgainstTheWindowHeight) {
    const Vec2 view = host::worldToView(Vec2(10, 30), Size(1280, 800));
    EXPECT_EQ(view, Vec2(10, 770));
}

}  // namespace
