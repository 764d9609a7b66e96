/*
 * Checks the message bar: where it hides, how it slides in and out, and how queued texts follow
 * one another. Time is advanced by hand through the environment, so each check lands at a chosen
 * moment within a slide or between two queue ticks. The queue is static and shared by the tests,
 * which is why the fixture empties it after each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "CommunicateLayer.h"
#include "GameScene.h"
#include "common/game/game_test_env.h"
#include "engine/director.h"

namespace {

using engine::Vec2;

// The message bar on a running game scene; the fixture's "dialog_frame.png" is 1024 x 64.
class CommunicateLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = GameScene::createScene();
        env.director().runWithScene(scene);
        bar = CommunicateLayer::createLayer();
        scene->addChild(bar);
    }
    void TearDown() override { CommunicateLayer::clearPending(); }

    testing_env::GameTestEnv env{"presentation"};
    GameScene* scene = nullptr;
    CommunicateLayer* bar = nullptr;
};

TEST_F(CommunicateLayerTest, StartsHiddenAboveTheScreenWithFrameOnTopEdge) {
    EXPECT_FALSE(bar->isShowing());
    EXPECT_EQ(bar->getPosition(), Vec2(0.f, 128.f));
    // The rectangle is in the bar's own coordinates. With the bar at y = 128 the frame's lower
    // edge, 768 - 64 = 704, ends up at 832 and so above the screen.
    const engine::Rect frame = bar->getCommunicateBarRect();
    EXPECT_FLOAT_EQ(frame.getMaxY(), 768.f);
    EXPECT_FLOAT_EQ(frame.getMidX(), 512.f);
}

TEST_F(CommunicateLayerTest, TextSlidesDownWithLabelOnTheLeftEdgeAndClearSlidesUp) {
    bar->setText("hello", true, false);
    EXPECT_TRUE(bar->isShowing());
    EXPECT_EQ(bar->getText(), "hello");
    env.runFor(0.15f);
    const float halfway = bar->getPositionY();
    EXPECT_GT(halfway, 0.f);
    EXPECT_LT(halfway, 128.f);
    env.runFor(0.2f);
    EXPECT_EQ(bar->getPosition(), Vec2(0.f, 0.f));
    // With the bar at y = 0 the frame covers 704 to 768, so 740 is inside and 700 is below it.
    EXPECT_TRUE(bar->isPointInBar({512.f, 740.f}));
    EXPECT_FALSE(bar->isPointInBar({512.f, 700.f}));

    bar->setText("", false, false);
    EXPECT_FALSE(bar->isShowing());
    EXPECT_EQ(bar->getPosition(), Vec2(0.f, 128.f));
    // The label keeps its place rule for the empty text too: its left edge on the screen edge.
    bar->setText("x", false, false);
    engine::Node* label = nullptr;
    // The label is found by elimination: the frame's box equals the bar rectangle, so a child with
    // another box is the label.
    for (engine::Node* child : bar->getChildren())
        if (child->getBoundingBox() != bar->getCommunicateBarRect())
            label = child;
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(label->getBoundingBox().getMinX(), 0.f, 0.01f);
    // The middle of the frame: 704 + 32.
    EXPECT_FLOAT_EQ(label->getPositionY(), 736.f);
}

TEST_F(CommunicateLayerTest, QueuedTextsWaitForTicksInArrivalOrder) {
    // While hidden a queued text shows at once.
    bar->setText("first", true, true);
    EXPECT_EQ(bar->getText(), "first");
    EXPECT_EQ(CommunicateLayer::pendingCount(), 0u);

    bar->setText("second", true, true);
    bar->setText("third", true, true);
    EXPECT_EQ(bar->getText(), "first");
    EXPECT_EQ(CommunicateLayer::pendingCount(), 2u);

    // A queued text is taken about every 2.5 seconds. The extra 0.1 here keeps this check and the
    // later ones just past a tick.
    env.runFor(2.6f);
    EXPECT_EQ(bar->getText(), "second");
    env.runFor(2.5f);
    EXPECT_EQ(bar->getText(), "third");
    env.runFor(2.5f);
    EXPECT_EQ(bar->getText(), "third");
}

TEST_F(CommunicateLayerTest, ClearingSkipsTheQueueAndQueuedTextsShowTheBarAgain) {
    bar->setText("first", false, false);
    bar->setText("later", true, true);
    bar->setText("", true, true);  // a clear is queued only while showing ...
    EXPECT_EQ(CommunicateLayer::pendingCount(), 2u);
    bar->setText("", false, false);  // ... and a plain clear hides at once
    EXPECT_FALSE(bar->isShowing());
    // The plain clear left both entries queued, so the next tick brings "later" back and the one
    // after it runs the queued clear.
    env.runFor(2.6f);
    EXPECT_TRUE(bar->isShowing());
    EXPECT_EQ(bar->getText(), "later");
    env.runFor(2.5f);
    EXPECT_FALSE(bar->isShowing());
}

TEST_F(CommunicateLayerTest, NewTextStopsARunningSlideAndStartsFromThere) {
    bar->setText("down", true, false);
    env.runFor(0.15f);
    const float reached = bar->getPositionY();
    bar->setText("", true, false);
    env.runFrames(1);
    // One frame after the turn the bar must be a little above the point it had reached; a restart
    // from 0 or a jump to 128 would fail one of these two checks.
    EXPECT_GT(bar->getPositionY(), reached);
    EXPECT_LT(bar->getPositionY(), 128.f);
    env.runFor(0.35f);
    EXPECT_EQ(bar->getPosition(), Vec2(0.f, 128.f));
}

}  // namespace
