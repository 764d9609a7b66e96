/*
 * Exercises a modal alert by sending screen touches at a board with three buttons while a counting
 * layer lies underneath. A touch on a usable button goes to the menu; other touches make the board
 * wobble, and the swallow flag decides whether they also reach the layer below. The fixture's
 * build() must run first, because it creates the scene, installs the board and menu in the alert
 * and runs one frame so that the touch priorities settle. Tests then compare the button counter,
 * the board's scale and running actions, and the lower layer's count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KroAlert.h"
#include "KroLayer.h"
#include "common/game/game_test_env.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/touch.h"

namespace {

using engine::Vec2;

// A game layer under the alert that counts the touches reaching it.
class CountingLayer : public KroLayer {
  public:
    int began = 0;
    void kroTouchesBegan(Vec2) override { ++began; }
};

// Screen points of the fixture below: a 400 x 300 board centred on the screen (312..712 x
// 234..534), a usable button, a hidden one and a disabled one on it.
const Vec2 kOnUsableButton{412.f, 294.f};
const Vec2 kOnHiddenButton{612.f, 294.f};
const Vec2 kOnDisabledButton{512.f, 434.f};
const Vec2 kOnBoardBesideButtons{512.f, 300.f};
const Vec2 kOutsideBoard{100.f, 100.f};

class KroAlertTest : public ::testing::Test {
  protected:
    // Adds the counting layer before the alert, so a touch that is not swallowed has somewhere to
    // land.
    void build(bool swallow) {
        scene = env.runEmptyScene();
        below = new CountingLayer();
        scene->addChild(below);
        // The scene holds its own reference after addChild, so this drops the one from new. The
        // raw pointer stays valid only while the scene keeps the node.
        below->release();

        board = engine::Sprite::create("normal/alert_board.png");
        // The three buttons share one counter, so a pressed count of zero proves that none of them
        // fired.
        auto button = [this](Vec2 at) {
            auto* item = engine::MenuItemImage::create("normal/alert_button.png",
                                                       "normal/alert_button_select.png",
                                                       [this](engine::MenuItem*) { ++pressed; });
            // Positions count from the board's lower left corner, which ends up at 312,234 on
            // screen. The usable button at 100,60 therefore lies at 412,294, matching
            // kOnUsableButton.
            item->setPosition(at);
            return item;
        };
        engine::MenuItemImage* usable = button({100.f, 60.f});
        engine::MenuItemImage* hidden = button({300.f, 60.f});
        hidden->setVisible(false);
        engine::MenuItemImage* disabled = button({200.f, 200.f});
        disabled->setEnabled(false);
        menu = engine::Menu::createWith(usable, hidden, disabled);

        alert = new KroAlert(swallow);
        alert->setBaseContainer(board, menu, false);
        board->setPosition(512.f, 384.f);
        scene->addChild(alert, 128, 100000);
        alert->release();
        // The menu takes the alert's priority on the first tick after installing, so touches sent
        // before this frame could be ordered differently.
        env.runFrames(1);
    }
    void tapAt(Vec2 p) {
        env.clock().advance(1.0);  // no double clicks between taps
        env.tap(p);
    }
    // Counts actions of whatever kind on the board, so tests must not run their own on it.
    bool wobbling() { return board->numberOfRunningActions() > 0; }

    testing_env::GameTestEnv env{"presentation"};
    // These stay null until build() runs.
    engine::Scene* scene = nullptr;
    CountingLayer* below = nullptr;
    engine::Sprite* board = nullptr;
    engine::Menu* menu = nullptr;
    KroAlert* alert = nullptr;
    int pressed = 0;
};

TEST_F(KroAlertTest, MenuIsLevelledWithTheAlertOneTickAfterInstalling) {
    build(true);
    auto* dispatcher = env.director().getTouchDispatcher();
    EXPECT_EQ(dispatcher->getPriority(alert), KroAlert::kTouchPriority);
    EXPECT_EQ(dispatcher->getPriority(menu), KroAlert::kTouchPriority);
}

TEST_F(KroAlertTest, TouchOnAUsableButtonPassesToTheMenu) {
    build(true);
    EXPECT_TRUE(alert->canTouch(kOnUsableButton));
    tapAt(kOnUsableButton);
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(wobbling());
    EXPECT_EQ(below->began, 0);
}

TEST_F(KroAlertTest, MissesAreSwallowedAndWobbleTheBoard) {
    build(true);
    for (Vec2 miss : {kOnHiddenButton, kOnDisabledButton, kOnBoardBesideButtons, kOutsideBoard}) {
        SCOPED_TRACE(std::to_string(miss.x) + "," + std::to_string(miss.y));
        EXPECT_FALSE(alert->canTouch(miss));
        // Clears what the previous miss left, so the wobble seen next belongs to this touch.
        board->stopAllActions();
        board->setScale(1.f);
        tapAt(miss);
        EXPECT_TRUE(wobbling());
        // Samples the growing part soon after the tap; the later 0.3 s is long enough for the
        // scale to settle back at 1.
        env.runFor(0.05f);
        EXPECT_GT(board->getScale(), 1.f);
        env.runFor(0.3f);
        EXPECT_FLOAT_EQ(board->getScale(), 1.f);
    }
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(below->began, 0);
}

TEST_F(KroAlertTest, SecondMissRestartsTheWobbleFromTheCurrentScale) {
    build(true);
    tapAt(kOnBoardBesideButtons);
    // Interrupts the first wobble halfway, where a restart that began from a fixed scale could be
    // told apart from one that continues.
    env.runFor(0.15f);  // into the shrinking step
    const float now = board->getScale();
    tapAt(kOnBoardBesideButtons);
    env.runFrames(1);
    // Growing again towards 1.1 from where the first wobble was.
    EXPECT_GT(board->getScale(), now);
    // The board must still settle at 1, so repeated misses cannot leave it enlarged.
    env.runFor(0.4f);
    EXPECT_FLOAT_EQ(board->getScale(), 1.f);
}

TEST_F(KroAlertTest, NonSwallowingAlertStillWobblesButLetsTouchesThrough) {
    build(false);
    tapAt(kOnBoardBesideButtons);
    EXPECT_TRUE(wobbling());
    EXPECT_EQ(below->began, 1);
}

TEST_F(KroAlertTest, RemovedAlertNoLongerHearsTouches) {
    build(true);
    // Keeps the alert alive after the scene lets go, so the pointer passed to hasDelegate is still
    // valid.
    engine::RefPtr<KroAlert> keep(alert);
    scene->removeChild(alert, true);
    env.runFrames(1);
    auto* dispatcher = env.director().getTouchDispatcher();
    EXPECT_FALSE(dispatcher->hasDelegate(alert));
    // The same tap is swallowed while the alert is installed, so the layer's count of 1 shows that
    // the alert is out of the way.
    tapAt(kOutsideBoard);
    EXPECT_EQ(below->began, 1);
}

TEST(KroAlertBareTest, AlertWithoutBoardAnswersItsSwallowFlag) {
    testing_env::GameTestEnv env{"presentation"};
    engine::Scene* scene = env.runEmptyScene();
    auto* below = new CountingLayer();
    scene->addChild(below);
    below->release();
    // No setBaseContainer call follows, so there is no board to test a point against and the
    // swallow flag alone decides: true gives false from canTouch.
    auto* alert = new KroAlert(true);
    scene->addChild(alert);
    alert->release();
    EXPECT_FALSE(alert->canTouch({1.f, 1.f}));
    env.tap({10.f, 10.f});
    EXPECT_EQ(below->began, 0);
}

}  // namespace
