/*
 * Taps the main menu at fixed screen positions and reads which game window becomes current, with
 * and without a save. A test writes its save first, then show() builds the menu in a running
 * scene, and the tap is followed by two frames before the result is read. A current window tag of
 * -1 means that no game window has been entered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameDirector.h"
#include "GameRecover.h"
#include "MainLayer.h"
#include "common/game/game_test_env.h"
#include "engine/director.h"
#include "engine/menu.h"

namespace {

constexpr int kBaseTag = 1000004;
const engine::Vec2 kPlay(512, 261);
const engine::Vec2 kContinue(512, 141);

class MainLayerTest : public ::testing::Test {
  protected:
    // A save of window kBaseTag with copies of the fixture windows, as a dump leaves it;
    // written before anything reads the recover file.
    void writeSave() { env.writeRecoverSave(kBaseTag, "flow/config"); }
    // The scene holds the layer, so the returned pointer is good only while that scene lives. One
    // frame runs before a test looks at the menu or taps it.
    MainLayer* show() {
        engine::Scene* scene = env.runEmptyScene();
        MainLayer* layer = MainLayer::create();
        scene->addChild(layer);
        env.runFrames(1);
        return layer;
    }
    // Returns the first child that is a menu, or null when there is none, so callers assert on it
    // before use.
    static engine::Menu* menuOf(MainLayer* layer) {
        for (engine::Node* child : layer->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child))
                return menu;
        return nullptr;
    }
    int currentWindow() { return GameDirector::getDirector()->getCurrentBaseGameWindTag(); }

    testing_env::GameTestEnv env{"flow"};
};

struct OfferCase {
    const char* name;
    bool saved;
};

class MainLayerOfferTest : public MainLayerTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(MainLayerOfferTest, PlaySettingsAndASavedGameAreOffered) {
    if (GetParam().saved)
        writeSave();
    MainLayer* layer = show();
    engine::Menu* menu = menuOf(layer);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getZOrder(), 1);
    const std::vector<engine::Node*>& items = menu->getChildren();
    ASSERT_EQ(items.size(), 4u);
    struct Expected {
        engine::Vec2 at;
        bool offered;
    };
    // Rows stand in the order of the menu's children and are matched by index, which is why the
    // count is asserted first. Only the second row depends on the save: without one it is hidden
    // and disabled. The fourth is not offered in either case.
    const Expected expected[] = {{kPlay, true},
                                 {kContinue, GetParam().saved},
                                 {engine::Vec2(225, 86), true},
                                 {engine::Vec2(812, 86), false}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* item = dynamic_cast<engine::MenuItem*>(items[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getPosition(), expected[i].at) << i;
        EXPECT_EQ(item->isVisible(), expected[i].offered) << i;
        EXPECT_EQ(item->isEnabled(), expected[i].offered) << i;
    }
    engine::Node* background = layer->getChildByTag(-1);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getZOrder(), -1);
    EXPECT_EQ(background->getPosition(), engine::Vec2(512, 384));
}

INSTANTIATE_TEST_SUITE_P(Saves, MainLayerOfferTest,
                         ::testing::Values(OfferCase{"NoSave", false}, OfferCase{"Saved", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The save names window 1000004, so arriving at 1000003 shows that Play ignored it.
TEST_F(MainLayerTest, PlayStartsANewGameAtTheStartWindow) {
    writeSave();
    show();
    env.tap(kPlay);
    env.runFrames(2);
    EXPECT_EQ(currentWindow(), 1000003);
}

TEST_F(MainLayerTest, ContinueResumesTheSavedGame) {
    writeSave();
    show();
    env.tap(kContinue);
    env.runFrames(2);
    EXPECT_EQ(currentWindow(), kBaseTag);
}

TEST_F(MainLayerTest, ContinueDoesNothingWithoutASave) {
    show();
    env.tap(kContinue);
    env.runFrames(2);
    EXPECT_EQ(currentWindow(), -1);
}

TEST_F(MainLayerTest, ContinueDoesNothingOnceTheSaveIsGone) {
    writeSave();
    show();
    // The menu was built while the save existed, so Continue is still on offer when the save goes.
    // The tap itself has to find that nothing is left to resume and keep the same scene running.
    ASSERT_TRUE(GameRecover::getRecover()->removeRecover());
    engine::Scene* menuScene = env.director().getRunningScene();
    env.tap(kContinue);
    env.runFrames(2);
    EXPECT_EQ(currentWindow(), -1);
    EXPECT_EQ(env.director().getRunningScene(), menuScene);
    // Resuming without a save would have raised the save's assertion.
    EXPECT_FALSE(env.messageBoxes().containsText("function:recover line:163"));
}

}  // namespace
