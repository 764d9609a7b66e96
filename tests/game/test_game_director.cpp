#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CommunicateLayer.h"
#include "DeviceAdapter.h"
#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameLogic.h"
#include "GameScene.h"
#include "LetterboxFill.h"
#include "MessageBarLayout.h"
#include "MessageLogLayer.h"
#include "NPC.h"
#include "PopupLayer.h"
#include "ToolLayer.h"
#include "common/game/director_stage.h"
#include "common/game/game_test_env.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine/sprite.h"

namespace {

using engine::Vec2;

// Rules that never react, so the director's own behaviour is all that shows.
class QuietRules : public GameLogic {
  public:
    void onGetProps(PopupLayer*, GameWind*, PropsType) override {}
    void onGameWindowReady(PopupLayer*, GameWind*) override {}
    void onNPCCreate(PopupLayer*, GameWind*, NPC*) override {}
    void onClickNPC_Business(PopupLayer*, GameWind*, NPC*) override {}
    bool onGettedPropsNPC_Business(PopupLayer*, GameWind*, NPC*, ToolItem*, Vec2) override {
        return false;
    }
    void onNPCStateChanged(PopupLayer*, GameWind*, NPC*) override {}
    void onNPCActiveChanged(PopupLayer*, GameWind*, NPC*) override {}
    // The two permission questions answer true, so these rules do not stand in the way of a swap
    // or pop-up; the other bool hooks answer false.
    bool canSwapScene(PopupLayer*, GameWind*, GameWind*, NPC*) override { return true; }
    bool canPopUpWind(PopupLayer*, GameWind*, GameWind*, NPC*) override { return true; }
    void doubleClikedToolItem(ToolItem*) override {}
    void onToolItemDragToToolItem(ToolItem*, ToolItem*) override {}
    void onToolItemClicked(ToolItem*) override {}
    void onToolItemClickedToUse(ToolItem*) override {}
    bool onClicked(PopupLayer*, Vec2, GameWind*) override { return false; }
    bool onClickBegin(PopupLayer*, Vec2, GameWind*) override { return false; }
    bool onClickMoved(PopupLayer*, Vec2, GameWind*) override { return false; }
    bool onClickEnd(PopupLayer*, Vec2, GameWind*) override { return false; }
};

// The director on a 1280 x 800 window: scenes are scaled by 800 / 768 and the 1024-point
// design width is centred, so 102.4 design points show beyond each side of the design screen.
class GameDirectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The stage is set up with these rules before the director is fetched, and the rules it
        // replaced are kept so that TearDown can hand them back.
        previous = testing_env::stageDirector(rules);
        director = GameDirector::getDirector();
    }
    void TearDown() override { testing_env::unstageDirector(env, previous); }
    // Two lookups of one tag reach the same hotspots: tests keep an NPC pointer from here and see
    // the director's later resets through it.
    static GameWind* wind(int tag) { return GameLayerFactory::getFactory()->getGameWind(tag); }
    void show(int tag) {
        director->swapWind(wind(tag));
        // swapWind only prepares the change as far as the engine is concerned; the frame lets it
        // take up the new scene.
        env.runFrames(1);
    }
    // Searches the director's present scene, so after a swap the same tag is looked up in the new
    // scene.
    engine::Node* child(int tag) { return director->getScene()->getChildByTag(tag); }

    // Declared first, so it is built before the rules and destroyed after them.
    testing_env::GameTestEnv env{
        testing_env::GameTestEnv::optionsFor("presentation", {1280.f, 800.f})};
    QuietRules rules;
    GameLogic* previous = nullptr;
    GameDirector* director = nullptr;
};

TEST_F(GameDirectorTest, GameSceneFitsTheDesignHeightAndCentresItsWidth) {
    GameScene* scene = GameScene::createScene();
    EXPECT_FLOAT_EQ(scene->getScale(), 800.f / 768.f);
    const Vec2 origin = scene->convertToWorldSpace({0.f, 0.f});
    const Vec2 corner = scene->convertToWorldSpace({1024.f, 768.f});
    // Equal margins left and right: the scaled design is 1066.67 wide, which leaves 106.67 on each
    // side, or 106.67 * 768 / 800 = 102.4 design points.
    EXPECT_NEAR(origin.x, 1280.f - corner.x, 0.01f);
    EXPECT_NEAR(origin.y, 0.f, 0.01f);
    EXPECT_NEAR(corner.y, 800.f, 0.01f);
    // Creating the scene is enough to set the world offset; the screen's left edge lies 102.4
    // points left of the design's.
    EXPECT_NEAR(DeviceAdapter::getAdapter()->getDevelopPoint({0.f, 0.f}).x, -102.4f, 0.01f);
}

TEST_F(GameDirectorTest, BaseWindowSceneHoldsTheSharedLayersUnderTheirTags) {
    show(1000003);
    GameScene* scene = director->getScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(env.director().getRunningScene(), scene);
    PopupLayer* base = director->getBaseLayer();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getParent(), scene);
    EXPECT_EQ(base->getZOrder(), 0);
    // The base layer carries no tag, so it is reached through getBaseLayer and not by a tag
    // lookup.
    EXPECT_EQ(base->getTag(), engine::kNodeTagInvalid);
    struct Expected {
        int tag;
        engine::Node* layer;
        int zOrder;
    };
    // The orders leave 1 free between the base at 0 and the bars at 2 for a pop-up, which
    // therefore lies under both bars; the touch layer is above them all.
    for (const Expected& e : {Expected{11111, director->getCommunicateLayer(), 2},
                              Expected{11112, director->getToolLayer(), 2},
                              Expected{11113, director->getTouchLayer(), 3}}) {
        SCOPED_TRACE(e.tag);
        EXPECT_EQ(child(e.tag), e.layer);
        EXPECT_EQ(e.layer->getZOrder(), e.zOrder);
        EXPECT_TRUE(e.layer->isVisible());
    }
    EXPECT_EQ(director->getCurrentBaseGameWindTag(), 1000003);
    // -1 means that no pop-up is open; the base tag uses the same value on the main page.
    EXPECT_EQ(director->getCurrentPopGameWindTag(), -1);
    EXPECT_FALSE(director->isInMainPage());
}

TEST_F(GameDirectorTest, BarsStandOnTheRealScreenEdges) {
    show(1000003);
    ToolLayer* bar = director->getToolLayer();
    GameScene* scene = director->getScene();
    // The fold button's right edge stands 10 design points inside the screen's right edge.
    engine::Node* fold = bar->getPackageButton();
    const float rightEdge =
        fold->getParent()
            ->convertToWorldSpace({fold->getPositionX() + fold->getContentSize().width / 2.f, 0.f})
            .x;
    EXPECT_NEAR(rightEdge, 1280.f - 10.f * scene->getScale(), 0.05f);
    // Folded, the bar's board lies just below the screen with the button standing on the edge.
    EXPECT_NEAR(bar->getBoard()->convertToWorldSpace({0.f, 100.f}).y, 0.f, 0.05f);
    // Items line up from the screen's left edge.
    bar->addOne(ToolItem::createItem(Props_Wanglaoji_Smk));
    env.runFor(1.f);
    ToolItem* item = bar->getPackageItems().at(0);
    const float itemLeft =
        bar->getBoard()->convertToWorldSpace({item->getBoundingBox().getMinX(), 0.f}).x;
    EXPECT_NEAR(itemLeft, 0.f, 0.05f);
    // The message bar's frame spans the screen, at its top; its text stands its margin inside
    // the screen's left edge.
    CommunicateLayer* messages = director->getCommunicateLayer();
    messages->setText("Hello", false, false);
    EXPECT_LE(messages->convertToWorldSpace({messages->getCommunicateBarRect().getMinX(), 0.f}).x,
              0.05f);
    EXPECT_GE(messages->convertToWorldSpace({messages->getCommunicateBarRect().getMaxX(), 0.f}).x,
              1280.f - 0.05f);
    EXPECT_NEAR(messages->convertToWorldSpace({0.f, messages->getCommunicateBarRect().getMaxY()}).y,
                800.f, 0.05f);
    bool labelChecked = false;
    for (engine::Node* node : messages->getChildren()) {
        if (node->getBoundingBox() == messages->getCommunicateBarRect())
            continue;
        EXPECT_NEAR(messages->convertToWorldSpace({node->getBoundingBox().getMinX(), 0.f}).x,
                    MessageBarLayout::kSideMargin * scene->getScale(), 0.05f);
        labelChecked = true;
    }
    EXPECT_TRUE(labelChecked);
}

// A window resized while a game runs: the scene, the bag and the message bar are laid out for
// the new shape as a window opened at that size would be, the bag folded out or in.
TEST_F(GameDirectorTest, AResizedWindowLaysTheBagAndBarsOutForItsNewShape) {
    show(1000003);
    ToolLayer* bar = director->getToolLayer();
    CommunicateLayer* messages = director->getCommunicateLayer();
    bar->addOne(ToolItem::createItem(Props_Wanglaoji_Smk));
    env.runFor(1.f);
    messages->setText("Hello", false, false);
    struct Shape {
        float width, height;
        bool barOut;
    };
    for (const Shape& shape : {Shape{1600.f, 600.f, true}, Shape{700.f, 780.f, false},
                               Shape{2560.f, 1080.f, true}, Shape{1024.f, 768.f, false}}) {
        SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height);
        if (shape.barOut != bar->isBarShowing())
            bar->packageClicked(nullptr);
        env.runFor(1.f);
        env.director().setWinSize({shape.width, shape.height});
        director->fitToWindow();
        env.runFrames(1);
        const float scale = std::min(shape.width / 1024.f, shape.height / 768.f);
        GameScene* scene = director->getScene();
        EXPECT_FLOAT_EQ(scene->getScale(), scale);
        // The design screen whole and centred.
        const Vec2 origin = scene->convertToWorldSpace({0.f, 0.f});
        const Vec2 corner = scene->convertToWorldSpace({1024.f, 768.f});
        EXPECT_NEAR(origin.x, shape.width - corner.x, 0.05f);
        EXPECT_NEAR(origin.y, shape.height - corner.y, 0.05f);
        // The board spans the window, its Bag button 10 points inside the right edge.
        engine::Sprite* board = bar->getBoard();
        EXPECT_NEAR(board->convertToWorldSpace({0.f, 0.f}).x, 0.f, 0.05f);
        EXPECT_NEAR(board->convertToWorldSpace({board->getContentSize().width, 0.f}).x, shape.width,
                    0.05f);
        engine::Node* fold = bar->getPackageButton();
        EXPECT_NEAR(fold->getParent()
                        ->convertToWorldSpace(
                            {fold->getPositionX() + fold->getContentSize().width / 2.f, 0.f})
                        .x,
                    shape.width - 10.f * scale, 0.05f);
        // Folded in, the board's top edge lies on the window's bottom edge.
        if (!shape.barOut) {
            EXPECT_NEAR(board->convertToWorldSpace({0.f, board->getContentSize().height}).y, 0.f,
                        0.05f);
        }
        // The item lies on the board, from the window's left edge.
        ToolItem* item = bar->getPackageItems().at(0);
        EXPECT_NEAR(board->convertToWorldSpace({item->getBoundingBox().getMinX(), 0.f}).x, 0.f,
                    0.05f);
        EXPECT_TRUE(board->getBoundingBox().containsPoint(item->getPosition() +
                                                          board->getBoundingBox().origin));
        // The message bar spans the window at the design screen's top.
        EXPECT_LE(
            messages->convertToWorldSpace({messages->getCommunicateBarRect().getMinX(), 0.f}).x,
            0.05f);
        EXPECT_GE(
            messages->convertToWorldSpace({messages->getCommunicateBarRect().getMaxX(), 0.f}).x,
            shape.width - 0.05f);
        // The room's edges fill the window beside or above the design screen.
        const bool designShape = shape.width * 768.f == shape.height * 1024.f;
        EXPECT_EQ(scene->getChildByTag(LetterboxFill::kTag) != nullptr, !designShape);
    }
}

// The message log is laid out as it opens: one open while the window changes shape is opened
// again over the new shape, still showing the lines said.
TEST_F(GameDirectorTest, AnOpenMessageLogCoversTheResizedWindow) {
    show(1000003);
    // Shown after the room's own line has been read.
    director->getCommunicateLayer()->setText("A line to read.", false, false);
    env.runFor(4.f);
    director->toggleMessageLog();
    ASSERT_TRUE(director->isMessageLogShown());
    env.director().setWinSize({700.f, 780.f});
    director->fitToWindow();
    env.runFrames(1);
    ASSERT_TRUE(director->isMessageLogShown());
    auto* log = dynamic_cast<MessageLogLayer*>(
        director->getScene()->getChildByTag(GameDirector::kMessageLogTag));
    ASSERT_NE(log, nullptr);
    const Vec2 low = log->convertToWorldSpace({0.f, 0.f});
    const Vec2 high =
        log->convertToWorldSpace({log->getContentSize().width, log->getContentSize().height});
    EXPECT_NEAR(low.x, 0.f, 0.05f);
    EXPECT_NEAR(low.y, 0.f, 0.05f);
    EXPECT_NEAR(high.x, 700.f, 0.05f);
    EXPECT_NEAR(high.y, 780.f, 0.05f);
    EXPECT_NE(log->getShownText().find("A line to read."), std::string::npos);
}

TEST_F(GameDirectorTest, TheMessageLogShowsTheLinesSaidAndATapClosesIt) {
    show(1000003);
    CommunicateLayer* messages = director->getCommunicateLayer();
    messages->setText("The first line.", false, false);
    messages->setText("The second line.", false, false);  // waits its turn
    env.runFor(3.f * CommunicateLayer::kMinimumSeconds + 0.3f);
    director->toggleMessageLog();
    ASSERT_TRUE(director->isMessageLogShown());
    auto* log = dynamic_cast<MessageLogLayer*>(
        director->getScene()->getChildByTag(GameDirector::kMessageLogTag));
    ASSERT_NE(log, nullptr);
    const std::string& shown = log->getShownText();
    EXPECT_LT(shown.find("The first line."), shown.find("The second line.")) << shown;
    EXPECT_NE(shown.find("The second line."), std::string::npos) << shown;
    // The log takes the tap: the room under it does not hear it.
    env.tap({640.f, 400.f});
    env.runFrames(1);
    EXPECT_FALSE(director->isMessageLogShown());
    EXPECT_EQ(director->getCurrentPopGameWindTag(), -1);
}

TEST_F(GameDirectorTest, PopUpSitsOverTheBaseAndDismissRestoresTouch) {
    show(1000003);
    director->popUp(wind(1100001));
    engine::Node* pop = child(12345);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getZOrder(), 1);
    EXPECT_EQ(director->getCurrentPopGameWindTag(), 1100001);
    // While the pop-up is open the base layer takes no touches, so closing it has to switch them
    // on again.
    EXPECT_FALSE(director->getBaseLayer()->isTouchEnabled());
    director->dissmissPop();
    EXPECT_EQ(child(12345), nullptr);
    EXPECT_EQ(director->getCurrentPopGameWindTag(), -1);
    EXPECT_TRUE(director->getBaseLayer()->isTouchEnabled());

    // Without a pop-up only the base layer's touch comes back.
    director->getBaseLayer()->setTouchEnabled(false);
    director->dissmissPop();
    EXPECT_TRUE(director->getBaseLayer()->isTouchEnabled());
}

TEST_F(GameDirectorTest, SwappingWhileAPopUpShowsLeavesItWithTheOldScene) {
    show(1000003);
    director->popUp(wind(1100001));
    GameScene* old = director->getScene();
    // Keeps the old scene alive past the swap so that its children can still be examined, and lets
    // the count below reveal a leftover owner.
    engine::RefPtr<GameScene> watch(old);
    show(1000004);
    EXPECT_NE(director->getScene(), old);
    EXPECT_EQ(child(12345), nullptr);
    EXPECT_EQ(director->getCurrentBaseGameWindTag(), 1000004);
    EXPECT_EQ(old->getChildByTag(11112), nullptr);  // the shared bar moved on
    EXPECT_NE(old->getChildByTag(12345), nullptr);
    EXPECT_EQ(watch->getReferenceCount(), 1u);  // only this test still holds the old scene
}

TEST_F(GameDirectorTest, MainPageShowsOnlyTheMenuLayer) {
    show(1000003);
    director->mainPage();
    env.runFrames(1);
    EXPECT_TRUE(director->isInMainPage());
    EXPECT_EQ(director->getCurrentBaseGameWindTag(), -1);
    EXPECT_EQ(director->getBaseLayer(), nullptr);
    GameScene* scene = director->getScene();
    EXPECT_EQ(env.director().getRunningScene(), scene);
    // Stops the test here on a wrong count, as the lines below index the first child.
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0]->getTag(), 111110);
    EXPECT_EQ(scene->getChildren()[0]->getZOrder(), 0);
}

TEST_F(GameDirectorTest, MissingWindowsRaiseTheAssertionAndBuildNothing) {
    show(1000003);
    GameScene* scene = director->getScene();
    // Together with the scene pointer this shows that a null window is turned down before anything
    // is built or removed.
    const std::size_t children = scene->getChildrenCount();
    director->swapWind(nullptr);
    director->popUp(nullptr);
    env.runFrames(1);
    EXPECT_EQ(director->getScene(), scene);
    EXPECT_EQ(scene->getChildrenCount(), children);
    EXPECT_EQ(env.director().getRunningScene(), scene);
    EXPECT_TRUE(env.messageBoxes().containsText(
        "jni/../../Classes/GameDirector function:swapWind line:180"));
    EXPECT_TRUE(
        env.messageBoxes().containsText("jni/../../Classes/GameDirector function:popUp line:195"));

    // The main page has no base window, so the restart after it finds nothing to rebuild: it
    // asserts and leaves the director without a scene.
    director->mainPage();
    director->makeNewAndJump(false);  // no base window to come back to
    EXPECT_TRUE(env.messageBoxes().containsText(
        "jni/../../Classes/GameDirector function:makeNewAndJump line:107"));
    EXPECT_EQ(director->getScene(), nullptr);
}

TEST_F(GameDirectorTest, ClearingGivesANewEmptyBarThatTheNextSceneShows) {
    show(1000003);
    ToolLayer* old = director->getToolLayer();
    engine::RefPtr<ToolLayer> watch(old);  // kept alive so its address is not reused
    old->addOne(ToolItem::createItem(Props_Wanglaoji_Smk));
    // From here to the activated door, one trace is left in each place that clearing must reach:
    // the static rule counters, the message bar and a hotspot inside a window.
    GameLogic::setUsedMaskNum(2);
    GameLogic::setChessBoard4Opend(true);
    director->getCommunicateLayer()->setText("left over", false, false);
    NPC* door = wind(1000003)->getNPC(3100001);
    door->setAct(true);
    director->clearAllBufferData();
    EXPECT_NE(director->getToolLayer(), old);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_TRUE(director->getToolLayer()->getGottenItems().empty());
    // After clearing there is no scene until the next swap, so code that runs in between must
    // expect null from getScene.
    EXPECT_EQ(director->getScene(), nullptr);
    EXPECT_EQ(GameLogic::getUsedMaskNum(), 0);
    EXPECT_FALSE(GameLogic::isChessBoard4Opened());
    EXPECT_FALSE(director->getCommunicateLayer()->isShowing());
    // The same NPC object is reset in place, so pointers to hotspots taken before the clear still
    // work.
    EXPECT_FALSE(door->isAct());
    show(1000004);
    EXPECT_EQ(child(11112), director->getToolLayer());
}

TEST_F(GameDirectorTest, RestartBringsBackTheWindowsWithHotspotsReset) {
    show(1000003);
    director->popUp(wind(1100001));
    NPC* spot = wind(1000003)->getNPC(3100006);
    // Moves the hotspot off its first state, so finding 5100006 after the restart proves a reset
    // and not an untouched hotspot.
    spot->nextState(false);
    director->makeNewAndJump(false);
    env.runFrames(1);
    EXPECT_EQ(director->getCurrentBaseGameWindTag(), 1000003);
    EXPECT_EQ(director->getCurrentPopGameWindTag(), 1100001);
    EXPECT_EQ(spot->getCurrentState()->getTag(), 5100006);

    // With false the restart reopened the pop-up as well; with true it comes back to the base
    // window alone.
    director->makeNewAndJump(true);
    env.runFrames(1);
    EXPECT_EQ(director->getCurrentBaseGameWindTag(), 1000003);
    EXPECT_EQ(director->getCurrentPopGameWindTag(), -1);
}

TEST_F(GameDirectorTest, ConfirmedRestartFromTheBarReplacesTheBarFromInsideItsOwnHandler) {
    show(1000003);
    ToolLayer* old = director->getToolLayer();
    // The restart drops the bar while its own handler is involved; this reference keeps the old
    // one valid for the parent check below.
    engine::RefPtr<ToolLayer> watch(old);
    old->restartItemClicked(nullptr);
    env.runFrames(1);
    ASSERT_NE(child(ToolLayer::kAlertTag), nullptr);
    // The yes button stands at (108, 72) on the 450 x 300 board centred on the design screen.
    GameScene* scene = director->getScene();
    // In design points the button is at (395, 306): 512 - 225 + 108 and 384 - 150 + 72. The scene
    // turns that into about (518.1, 318.75) on the screen, which is what tap expects.
    const Vec2 yes = scene->convertToWorldSpace({512.f - 225.f + 108.f, 384.f - 150.f + 72.f});
    env.clock().advance(1.0);
    env.tap(yes);
    env.runFrames(2);
    EXPECT_NE(director->getToolLayer(), old);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_NE(director->getScene(), scene);
    EXPECT_EQ(director->getCurrentBaseGameWindTag(), 1000003);
    EXPECT_EQ(child(ToolLayer::kAlertTag), nullptr);
    EXPECT_EQ(child(11112), director->getToolLayer());
}

TEST_F(GameDirectorTest, EachTouchEndRestartsTheMarkerFade) {
    show(1000003);
    engine::Sprite* marker = director->getClickMarker();
    EXPECT_EQ(marker->getParent(), director->getTouchLayer());
    // The marker starts out invisible, so the 255 further down can only come from the tap.
    EXPECT_EQ(marker->getOpacity(), 0);
    env.clock().advance(1.0);
    env.tap({640.f, 400.f});
    EXPECT_EQ(marker->getOpacity(), 255);
    // The marker's position is local to the touch layer; converted to the screen it must lie where
    // the tap was.
    EXPECT_NEAR(marker->getParent()->convertToWorldSpace(marker->getPosition()).x, 640.f, 0.05f);
    env.runFor(0.2f);
    // At 0.2 seconds the fade is under way, and below it is over after 0.35, so a changed duration
    // has to stay between the two.
    EXPECT_GT(marker->getOpacity(), 0);
    EXPECT_LT(marker->getOpacity(), 255);
    env.clock().advance(1.0);
    env.tap({200.f, 300.f});
    // The second tap finds the marker dimmed by the first fade and must set it back to full
    // opacity.
    EXPECT_EQ(marker->getOpacity(), 255);
    EXPECT_NEAR(marker->getParent()->convertToWorldSpace(marker->getPosition()).y, 300.f, 0.05f);
    env.runFor(0.35f);
    EXPECT_EQ(marker->getOpacity(), 0);
}

}  // namespace

// At launch the director is built before any game scene exists; building it must not raise the
// screen adapter's "no world offset" assertion, and the bars must still find the screen edges.
TEST(GameDirectorLaunchTest, BuildingTheDirectorFirstRaisesNoAssertion) {
    testing_env::GameTestEnv env{
        testing_env::GameTestEnv::optionsFor("presentation", {1280.f, 800.f})};
    // No fixture and no scene come before this call, so the director has to establish the world
    // offset itself while it is being built.
    GameDirector* director = GameDirector::getDirector();
    // (The fixture holds only a few of the game's windows, so the registry's own assertions
    // about the missing files are expected here.)
    EXPECT_FALSE(env.messageBoxes().containsText("DeviceAdapter"));
    // The same -102.4 as with a real GameScene, so bars laid out now agree with the scene shown
    // later.
    EXPECT_NEAR(DeviceAdapter::getAdapter()->getDevelopPoint({0.f, 0.f}).x, -102.4f, 0.01f);
    EXPECT_EQ(director->getScene(), nullptr);
    // Clears the director's own layers and windows first and then resets the engine's director,
    // both while env still exists.
    director->clearAllBufferData();
    env.director().reset();
}
