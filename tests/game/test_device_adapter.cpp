/*
 * Checks how the window size becomes a scale and an offset, and how a screen point is turned back
 * into design points. The adapter measures the window once and keeps the result, so each test sets
 * the size through the environment's options before it first calls getAdapter. The world offset is
 * separate state, set later by setWorldOffset, and getDevelopPoint asserts when it is still unset.
 */
#include <gtest/gtest.h>

#include "common/case_names.h"

#include <cmath>
#include <string>

#include "DeviceAdapter.h"
#include "common/game/game_test_env.h"
#include "engine/director.h"

namespace {

// The size travels in the options because it has to be in place before the adapter takes its
// measurement.
testing_env::EngineTestEnv::Options windowOf(float width, float height) {
    testing_env::EngineTestEnv::Options options;
    options.windowSize = engine::Size(width, height);
    return options;
}

// The expected scale is height / 768. The offsets are half of what the window exceeds the design
// by, times the scale: for 1280 x 800 that is (1280 - 1024) / 2 * 1.041667 = 133.333 and (800 -
// 768) / 2 * 1.041667 = 16.667. A window smaller than the design gives negative offsets, as (800 -
// 1024) / 2 * 0.78125 = -87.5.
struct WindowCase {
    float width, height;
    float scale;  // point scale and scene scale
    float offsetX, offsetY;
    const char* sizeLog;
    const char* scaleLog;
};

class DeviceAdapterWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(DeviceAdapterWindowTest, FitsTheDesignHeightAndCentresTheScaledScene) {
    const WindowCase& c = GetParam();
    testing_env::GameTestEnv env(windowOf(c.width, c.height));
    DeviceAdapter* adapter = DeviceAdapter::getAdapter();

    // The tolerances here and below cover table values that are rounded, such as 133.333.
    EXPECT_NEAR(adapter->getPointScale(), c.scale, 1e-4);
    EXPECT_FLOAT_EQ(adapter->getSceneScale(), adapter->getPointScale());
    EXPECT_NEAR(adapter->getOffsetX(), c.offsetX, 1e-2);
    EXPECT_NEAR(adapter->getOffsetY(), c.offsetY, 1e-2);
    EXPECT_EQ(adapter->getSceneOffset(),
              engine::Vec2(adapter->getOffsetX(), adapter->getOffsetY()));
    EXPECT_TRUE(env.log().contains(c.sizeLog));
    EXPECT_TRUE(env.log().contains(c.scaleLog));
    EXPECT_TRUE(env.log().contains("=======================DeviceAdapter init"));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DeviceAdapterWindowTest,
    ::testing::Values(WindowCase{1024.f, 768.f, 1.f, 0.f, 0.f,
                                 "winSize = [1024.0,768.0],BaseWidth = 1024.0,BaseHeight = 768.0",
                                 "scale = 1.00000, so node scale = 1.000000,pointScale = 1.000000"},
                      WindowCase{1280.f, 800.f, 800.f / 768.f, 133.333f, 16.667f,
                                 "winSize = [1280.0,800.0],BaseWidth = 1024.0,BaseHeight = 768.0",
                                 "scale = 1.04167, so node scale = 1.041667,pointScale = 1.041667"},
                      WindowCase{2048.f, 1536.f, 2.f, 1024.f, 768.f,
                                 "winSize = [2048.0,1536.0],BaseWidth = 1024.0,BaseHeight = 768.0",
                                 "scale = 2.00000, so node scale = 2.000000,pointScale = 2.000000"},
                      // Wider than 4:3 at the design height: the horizontal scale changes nothing.
                      WindowCase{1280.f, 768.f, 1.f, 128.f, 0.f,
                                 "winSize = [1280.0,768.0],BaseWidth = 1024.0,BaseHeight = 768.0",
                                 "scale = 1.00000, so node scale = 1.000000,pointScale = 1.000000"},
                      // Narrower and smaller than the design.
                      WindowCase{
                          800.f, 600.f, 0.78125f, -87.5f, -65.625f,
                          "winSize = [800.0,600.0],BaseWidth = 1024.0,BaseHeight = 768.0",
                          "scale = 0.78125, so node scale = 0.781250,pointScale = 0.781250"}),
    [](const testing::TestParamInfo<WindowCase>& info) {
        // Test names must be unique within the suite, so a new row needs a width and height pair
        // that is not yet in the table.
        return testing_env::caseName(std::to_string(static_cast<int>(info.param.width)) + "x" +
                                     std::to_string(static_cast<int>(info.param.height)));
    });

TEST(DeviceAdapterTest, DevelopPointRemovesTheWorldOffsetAndTheScale) {
    testing_env::GameTestEnv env(windowOf(2048.f, 1536.f));
    DeviceAdapter* adapter = DeviceAdapter::getAdapter();
    adapter->setWorldOffset(engine::Vec2(100.f, 40.f));
    // The offset goes first, then the scale of 2: (300 - 100) / 2 = 100 and (240 - 40) / 2 = 100.
    // Dividing first would give 50 and 80.
    EXPECT_EQ(adapter->getDevelopPoint(engine::Vec2(300.f, 240.f)), engine::Vec2(100.f, 100.f));
    // The last scene to set the offset wins.
    adapter->setWorldOffset(engine::Vec2(0.f, 0.f));
    EXPECT_EQ(adapter->getDevelopPoint(engine::Vec2(300.f, 240.f)), engine::Vec2(150.f, 120.f));
    // With an offset set beforehand no assertion box appears, even when that offset is zero.
    EXPECT_TRUE(env.messageBoxes().entries().empty());
}

TEST(DeviceAdapterTest, DevelopPointBeforeAnyWorldOffsetAssertsAndUsesNoOffset) {
    testing_env::GameTestEnv env;
    // The point comes back unchanged, so after the assertion the call carries on with a zero
    // offset instead of stopping.
    const engine::Vec2 point = DeviceAdapter::getAdapter()->getDevelopPoint({512.f, 384.f});
    EXPECT_EQ(point, engine::Vec2(512.f, 384.f));
    ASSERT_EQ(env.messageBoxes().entries().size(), 1u);
    EXPECT_EQ(env.messageBoxes().entries()[0].text,
              "jni/../../Classes/DeviceAdapter function:getDevelopPoint line:72");
    EXPECT_EQ(env.messageBoxes().entries()[0].title, "Assert error");
}

TEST(DeviceAdapterTest, MeasuresTheWindowOnceOnly) {
    testing_env::GameTestEnv env(windowOf(1280.f, 800.f));
    const float scale = DeviceAdapter::getAdapter()->getPointScale();
    // The window grows after the first measurement; a second one would give 2 instead of 800 /
    // 768.
    engine::Director::getInstance()->setWinSize(engine::Size(2048.f, 1536.f));
    EXPECT_FLOAT_EQ(DeviceAdapter::getAdapter()->getPointScale(), scale);
    // One measurement logs one opening and one closing banner.
    EXPECT_EQ(env.log().count("DeviceAdapter init===="), 2u);
}

TEST(DeviceAdapterTest, WindowWithoutAreaFallsBackToTheDesignSize) {
    testing_env::GameTestEnv env(windowOf(0.f, 0.f));
    // A height of 0 would give a scale of 0, and getDevelopPoint divides by the scale. The
    // fallback scale of 1 keeps the result finite: (20 - 10, 30 - 10) = (10, 20).
    DeviceAdapter* adapter = DeviceAdapter::getAdapter();
    EXPECT_FLOAT_EQ(adapter->getPointScale(), 1.f);
    EXPECT_FLOAT_EQ(adapter->getOffsetX(), 0.f);
    adapter->setWorldOffset(engine::Vec2(10.f, 10.f));
    const engine::Vec2 point = adapter->getDevelopPoint({20.f, 30.f});
    EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
    EXPECT_EQ(point, engine::Vec2(10.f, 20.f));
    EXPECT_TRUE(env.log().contains("has no area"));
}

}  // namespace
