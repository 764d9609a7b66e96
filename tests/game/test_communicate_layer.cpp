#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>

#include "CommunicateLayer.h"
#include "GameScene.h"
#include "MessageBarLayout.h"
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

// The label: the bar's child that is not the frame.
engine::Node* labelOf(CommunicateLayer* bar) {
    for (engine::Node* child : bar->getChildren())
        if (child->getBoundingBox() != bar->getCommunicateBarRect())
            return child;
    return nullptr;
}

TEST_F(CommunicateLayerTest, TextSlidesDownWithLabelInsideTheLeftEdgeAndClearSlidesUp) {
    bar->setText("hello", true, false);
    EXPECT_TRUE(bar->isShowing());
    EXPECT_EQ(bar->getText(), "hello");
    env.runFor(0.15f);
    const float halfway = bar->getPositionY();
    EXPECT_GT(halfway, 0.f);
    EXPECT_LT(halfway, 128.f);
    env.runFor(0.2f);
    EXPECT_EQ(bar->getPosition(), Vec2(0.f, 0.f));
    EXPECT_TRUE(bar->isPointInBar({512.f, 740.f}));
    EXPECT_FALSE(bar->isPointInBar({512.f, 700.f}));
    engine::Node* label = labelOf(bar);
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(label->getBoundingBox().getMinX(), MessageBarLayout::kSideMargin, 0.01f);
    EXPECT_FLOAT_EQ(label->getPositionY(), 736.f);

    // The clear waits for the line's reading time, then slides the strip up.
    bar->setText("", true, false);
    EXPECT_TRUE(bar->isShowing());
    env.runFor(CommunicateLayer::kMinimumSeconds);
    EXPECT_FALSE(bar->isShowing());
    env.runFor(0.35f);
    EXPECT_EQ(bar->getPosition(), Vec2(0.f, 128.f));
}

TEST_F(CommunicateLayerTest, ReadingTimeGrowsWithTheTextAboveAMinimum) {
    EXPECT_FLOAT_EQ(CommunicateLayer::readingSeconds("Got it!"), CommunicateLayer::kMinimumSeconds);
    const std::string sixtyEight(68, 'x');
    EXPECT_FLOAT_EQ(CommunicateLayer::readingSeconds(sixtyEight), 4.f);
    // Characters, not bytes: two Chinese characters are six bytes.
    EXPECT_FLOAT_EQ(CommunicateLayer::readingSeconds(std::string(34, 'x') + "钥匙"), 36.f / 17.f);
}

TEST_F(CommunicateLayerTest, EveryLineStaysItsReadingTimeAndNoneIsDropped) {
    const std::string recipe(68, 'r');  // four seconds to read
    bar->setText(recipe, true, false);
    bar->setText("Got the recipe!", true, true);
    bar->setText("Thanks.", true, false);  // not queued by its caller: it waits all the same
    EXPECT_EQ(bar->getText(), recipe);
    EXPECT_EQ(CommunicateLayer::pendingTexts(),
              (std::vector<std::string>{"Got the recipe!", "Thanks."}));
    env.runFor(3.8f);
    EXPECT_EQ(bar->getText(), recipe);
    env.runFor(0.3f);
    EXPECT_EQ(bar->getText(), "Got the recipe!");
    env.runFor(CommunicateLayer::kMinimumSeconds);
    EXPECT_EQ(bar->getText(), "Thanks.");
    EXPECT_TRUE(bar->isShowing());
    // A line that waits its turn after a read one shows at once.
    env.runFor(CommunicateLayer::kMinimumSeconds);
    bar->setText("Next", true, true);
    EXPECT_EQ(bar->getText(), "Next");
    EXPECT_EQ(CommunicateLayer::pendingCount(), 0u);
}

// Lines said in a room the player has walked out of: each still shows, in order, for the
// minimum; the bar then clears; the log keeps them all; lines of the new room keep their time.
TEST_F(CommunicateLayerTest, LinesOfARoomLeftShowForTheMinimumThenTheBarClears) {
    const float minimum = CommunicateLayer::kMinimumSeconds;
    const std::string clerk(68, 'c'), worker(68, 'w'), nurse(68, 'n');  // four seconds each
    bar->enterRoom(1000005);
    bar->setText(clerk, true, false);
    bar->setText(worker, true, false);
    env.runFor(0.5f);
    bar->enterRoom(1000003);
    // The line on the bar has what is left of its minimum.
    env.runFor(minimum - 0.5f - 0.15f);
    EXPECT_EQ(bar->getText(), clerk);
    env.runFor(0.3f);
    EXPECT_EQ(bar->getText(), worker);
    // A line of the new room, queued behind, is owed its whole reading time.
    bar->setText(nurse, true, false);
    env.runFor(minimum + 0.15f);
    EXPECT_EQ(bar->getText(), nurse);
    env.runFor(3.8f);
    EXPECT_EQ(bar->getText(), nurse);
    EXPECT_TRUE(bar->isShowing());
    // It stays over its own room, however long nothing else is said.
    env.runFor(10.f);
    EXPECT_TRUE(bar->isShowing());
    EXPECT_EQ(bar->history(), (std::deque<std::string>{clerk, worker, nurse}));

    // The last line of a room left goes once its minimum has passed.
    bar->enterRoom(1000004);
    env.runFor(0.15f);
    EXPECT_FALSE(bar->isShowing());
    EXPECT_EQ(bar->history().back(), nurse);
}

// A bar with nothing left to read asks for no frames: the window host sleeps while the player
// stands still, and a new line wakes the bar again.
TEST_F(CommunicateLayerTest, ABarWithNothingToReadSchedulesNoWork) {
    bar->setText("A short line.", true, false);
    bar->setText("Another one.", true, false);
    env.runFor(1.f);
    EXPECT_LT(env.director().secondsUntilWork(), 1.f);
    env.runFor(2.f * CommunicateLayer::kMinimumSeconds + 1.f);
    EXPECT_EQ(bar->getText(), "Another one.");
    EXPECT_GT(env.director().secondsUntilWork(), 1000.0);
    bar->setText("Woken.", true, false);
    EXPECT_EQ(bar->getText(), "Woken.");
    EXPECT_LT(env.director().secondsUntilWork(), 1.f);
}

TEST_F(CommunicateLayerTest, ALineAskedForComesBeforeTheWaitingOnes) {
    bar->setText("first", true, false);
    bar->setText("second", true, false);
    bar->setTextNext("hint");
    EXPECT_EQ(bar->getText(), "first");  // the line on the bar is read first
    EXPECT_EQ(CommunicateLayer::pendingTexts(), (std::vector<std::string>{"hint", "second"}));
    env.runFor(CommunicateLayer::kMinimumSeconds + 0.1f);
    EXPECT_EQ(bar->getText(), "hint");
}

TEST_F(CommunicateLayerTest, RepeatedWordsAreNotQueuedTwice) {
    bar->setText("A bed.", true, false);
    bar->setText("A bed.", true, false);
    EXPECT_EQ(CommunicateLayer::pendingCount(), 0u);
    bar->setText("A door.", true, false);
    bar->setText("A door.", true, false);
    EXPECT_EQ(CommunicateLayer::pendingCount(), 1u);
}

TEST_F(CommunicateLayerTest, AClearBetweenTwoLinesIsSkippedAndResetDropsEverything) {
    bar->setText("first", false, false);
    bar->setText("", true, false);
    bar->setText("later", true, true);
    bar->setText("", true, false);
    EXPECT_EQ(CommunicateLayer::pendingCount(), 3u);
    env.runFor(CommunicateLayer::kMinimumSeconds + 0.1f);
    EXPECT_TRUE(bar->isShowing());
    EXPECT_EQ(bar->getText(), "later");
    env.runFor(CommunicateLayer::kMinimumSeconds);
    EXPECT_FALSE(bar->isShowing());

    bar->setText("one", false, false);
    bar->setText("two", false, false);
    bar->reset();
    EXPECT_FALSE(bar->isShowing());
    EXPECT_EQ(CommunicateLayer::pendingCount(), 0u);
}

TEST_F(CommunicateLayerTest, ALongLineWrapsOntoTwoLinesWithinTheMargins) {
    const std::string hint =
        "In the main hall: hot water goes into the can first, then the powder, and then you "
        "drink it with both masks on.";
    bar->setText("Got it!", false, false);
    const float oneLineHeight = labelOf(bar)->getContentSize().height;
    EXPECT_FLOAT_EQ(bar->getFontSize(), MessageBarLayout::kLargestFontSize);
    bar->reset();
    bar->setText(hint, false, false);
    engine::Node* label = labelOf(bar);
    ASSERT_NE(label, nullptr);
    const engine::Rect box = label->getBoundingBox();
    EXPECT_GE(box.getMinX(), MessageBarLayout::kSideMargin - 0.01f);
    EXPECT_LE(box.getMaxX(), 1024.f - MessageBarLayout::kSideMargin + 0.01f);
    // Two lines: taller than one line of the size it is drawn at, within the smallest size.
    EXPECT_GT(box.size.height,
              1.5f * oneLineHeight * bar->getFontSize() / MessageBarLayout::kLargestFontSize);
    EXPECT_GE(bar->getFontSize(), MessageBarLayout::kSmallestFontSize);
    EXPECT_EQ(bar->getText(), hint);  // the breaks are the layout's, not the text's
}

TEST_F(CommunicateLayerTest, TheLogKeepsTheLastThirtyLinesShown) {
    for (int i = 0; i < 35; ++i) {
        bar->reset();
        bar->setText("line " + std::to_string(i), false, false);
    }
    ASSERT_EQ(bar->history().size(), CommunicateLayer::kHistoryLength);
    EXPECT_EQ(bar->history().front(), "line 5");
    EXPECT_EQ(bar->history().back(), "line 34");
}

TEST_F(CommunicateLayerTest, ResetStopsARunningSlideAndStartsFromThere) {
    bar->setText("down", true, false);
    env.runFor(0.15f);
    const float reached = bar->getPositionY();
    bar->reset();
    env.runFrames(1);
    EXPECT_GT(bar->getPositionY(), reached);
    EXPECT_LT(bar->getPositionY(), 128.f);
    env.runFor(0.35f);
    EXPECT_EQ(bar->getPosition(), Vec2(0.f, 128.f));
}

// A reader compares the change count to tell the queue is as it was: every way a text enters or
// leaves it must move the count, and standing still must not.
TEST_F(CommunicateLayerTest, EveryChangeOfTheWaitingTextsMovesTheirChangeCount) {
    bar->setText("first", false, false);
    std::uint64_t seen = CommunicateLayer::pendingChanges();
    const auto changed = [&] {
        const std::uint64_t now = CommunicateLayer::pendingChanges();
        const bool moved = now != seen;
        seen = now;
        return moved;
    };
    bar->setText("second", false, false);
    EXPECT_TRUE(changed()) << "queued behind the line on the bar";
    bar->setTextNext("a hint");
    EXPECT_TRUE(changed()) << "queued before the waiting ones";
    bar->setText("second", false, false);
    EXPECT_FALSE(changed()) << "the same words again are not queued";
    env.runFor(0.5f);
    EXPECT_FALSE(changed()) << "the first line is still being read";
    env.runFor(CommunicateLayer::kMinimumSeconds);
    EXPECT_TRUE(changed()) << "the next line left the queue for the bar";
    EXPECT_EQ(bar->getText(), "a hint");
    bar->reset();
    EXPECT_TRUE(changed()) << "reset";
    bar->setText("third", false, false);
    bar->setText("fourth", false, false);
    changed();
    CommunicateLayer::clearPending();
    EXPECT_TRUE(changed()) << "cleared";
}

// Where nothing is drawn the label is not laid out, and nothing a player could touch or the game
// could read moves with it: the text, the reading time and the bar's frame stay the same.
TEST_F(CommunicateLayerTest, WithoutDrawingTheTextIsKeptButNotLaidOut) {
    bar->setText("Got it!", false, false);
    const engine::Rect frame = bar->getCommunicateBarRect();
    const float laidOutWidth = labelOf(bar)->getContentSize().width;
    ASSERT_GT(laidOutWidth, 0.f);
    bar->reset();
    env.director().setDrawing(false);
    bar->setText("Got it! And a much longer line after it, too long for that label.", false, false);
    env.director().setDrawing(true);
    EXPECT_EQ(bar->getText(), "Got it! And a much longer line after it, too long for that label.");
    EXPECT_TRUE(bar->isShowing());
    EXPECT_EQ(bar->getCommunicateBarRect(), frame);
    EXPECT_TRUE(bar->isPointInBar({512.f, 740.f}));
    // The label still holds the clear's layout (no text), not the new line's.
    EXPECT_LT(labelOf(bar)->getContentSize().width, laidOutWidth);
}

}  // namespace
