/*
 * Checks the mapping from the 1024x768 design area to windows of other sizes. The design is scaled
 * by window height / 768 and centred horizontally, which leaves bars in wider windows and pushes
 * the sides out of narrower ones. World coordinates grow upwards and view coordinates downwards,
 * so each case checks both from one expected world point.
 */
#include <gtest/gtest.h>

#include "common/case_names.h"

#include "DesignSpace.h"

namespace {

using engine::Size;
using engine::Vec2;

struct MappingCase {
    Size window;
    Vec2 design;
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
    // The view expectation is derived from the world one: at 1280x800, a world y of 0 becomes a
    // view y of 800.
    EXPECT_NEAR(view.y, c.window.height - c.world.y, 0.01f);
}

// For 1280x800 the scale is 800 / 768 = 1.0417, the design becomes 1066.67 wide, and (1280 -
// 1066.67) / 2 = 106.67 is left on each side. For 800x768 the scale is 1 and (800 - 1024) / 2 =
// -112.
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
        // Narrower than 4:3: the design overflows the sides equally.
        MappingCase{{800, 768}, {0, 0}, {-112, 0}},
        MappingCase{{800, 768}, {512, 384}, {400, 384}}),
    [](const testing::TestParamInfo<MappingCase>& info) {
        const MappingCase& c = info.param;
        // Coordinates are cut to whole numbers for the name, so 300.5 reads as 300.
        return testing_env::caseName(
            info.index, std::to_string(static_cast<int>(c.window.width)) + "x" +
                            std::to_string(static_cast<int>(c.window.height)) + " at " +
                            std::to_string(static_cast<int>(c.design.x)) + " " +
                            std::to_string(static_cast<int>(c.design.y)));
    });

TEST(WorldToView, FlipsTheVerticalAxisAgainstTheWindowHeight) {
    const Vec2 view = host::worldToView(Vec2(10, 30), Size(1280, 800));
    EXPECT_EQ(view, Vec2(10, 770));
}

}  // namespace
