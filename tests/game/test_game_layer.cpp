/*
 * Tests how GameLayer places prop pictures, finds them under a point, and hands them over to the
 * inventory bar. The fixture runs a real GameScene with the director's base layers and adds a
 * RecordingGameLayer, whose override of onPropsPickedUp notes the state at the moment of the
 * callback. A placed picture carries a hidden ToolItem as a tagged child; pickUp moves that item
 * into the ToolLayer, removes the picture and then makes the callback. The last test covers the
 * message bar.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CommunicateLayer.h"
#include "GameDirector.h"
#include "GameLayer.h"
#include "GameScene.h"
#include "ToolItem.h"
#include "ToolLayer.h"
#include "common/game/game_test_env.h"
#include "engine/director.h"

namespace {

using engine::Vec2;

// Records pick-ups together with whether the picture was already gone from the window.
class RecordingGameLayer : public GameLayer {
  public:
    // A snapshot taken inside the callback, since checks made after pickUp returns could not show
    // the order of its steps.
    struct PickUp {
        PropsType type;
        std::size_t pickablesLeft;
        bool pictureStillPlaced;
    };
    std::vector<PickUp> pickUps;
    // Not owned. A test that sets it must keep the picture alive until the callback has run; while
    // it is null, pictureStillPlaced is recorded as false.
    engine::Sprite* watched = nullptr;

    void onPropsPickedUp(PropsType type) override {
        pickUps.push_back({type, getPickableItems().size(), watched && watched->getParent()});
    }
};

// A window layer base on a running game scene, with a fresh inventory bar from the director.
// The fixture's "prop_pic.png" is 50 x 50.
class GameLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Pending messages are static state, so they are cleared both before and after each test
        // to keep one test's text out of the next.
        CommunicateLayer::clearPending();
        GameDirector::getDirector()->clearAllBufferData();
        scene = GameScene::createScene();
        env.director().runWithScene(scene);
        GameDirector::getDirector()->createBaseLayer(scene, true, true);
        layer = new RecordingGameLayer();
        scene->addChild(layer);
        // Gives up the creator's reference once the scene holds the layer; releasing before
        // addChild would destroy it.
        layer->release();
    }
    void TearDown() override { CommunicateLayer::clearPending(); }
    ToolLayer* bar() { return GameDirector::getDirector()->getToolLayer(); }

    // As a member it is built before SetUp runs, which already needs its director.
    testing_env::GameTestEnv env{"presentation"};
    GameScene* scene = nullptr;
    RecordingGameLayer* layer = nullptr;
};

TEST_F(GameLayerTest, PropOfAKindEverTakenIsNotPlacedAgainUnlessForced) {
    engine::Sprite* placed =
        layer->simpleCreateProps_Res(Props_Key, "prop_pic.png", layer, {100.f, 100.f}, 0);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(layer->getCreatedProps(Props_Key), placed);
    auto* item = dynamic_cast<ToolItem*>(placed->getChildByTag(GameLayer::kPropItemTag));
    ASSERT_NE(item, nullptr);
    // The item stays invisible while it sits in the picture and is shown only once it is in the
    // bar.
    EXPECT_FALSE(item->isVisible());
    EXPECT_EQ(item->getType(), Props_Key);

    // Adds a separate item of the same kind, so it is the kind that blocks a second placement and
    // not the pick-up of this picture.
    bar()->addOne(ToolItem::createItem(Props_Key));
    layer->removeAllPickableItems();
    EXPECT_EQ(placed->getParent(), nullptr);
    EXPECT_EQ(layer->getCreatedProps(Props_Key), nullptr);

    EXPECT_EQ(layer->simpleCreateProps_Res(Props_Key, "prop_pic.png", layer, {100.f, 100.f}, 0),
              nullptr);
    EXPECT_TRUE(layer->getPickableItems().empty());
    // The forced variant skips the check for kinds already taken and places the picture again.
    EXPECT_NE(layer->simpleCreateProps_Res_Force(Props_Key, "prop_pic.png", layer, {1.f, 1.f}, 0),
              nullptr);
    EXPECT_EQ(layer->getPickableItems().size(), 1u);
}

TEST_F(GameLayerTest, HitTestTakesFirstVisiblePictureWithEdgesIncluded) {
    engine::Sprite* first =
        layer->simpleCreateProps_Res(Props_Key, "prop_pic.png", layer, {100.f, 100.f}, 0);
    engine::Sprite* second =
        layer->simpleCreateProps_Res(Props_RMB_5, "prop_pic.png", layer, {120.f, 100.f}, 5);
    // Each picture reaches 25 from its centre: the first covers x 75 to 125, the second 95 to 145.
    // At 110 both match and the one placed first wins.
    EXPECT_EQ(layer->pickableItemInPoint({110.f, 100.f}), first);   // both cover it
    EXPECT_EQ(layer->pickableItemInPoint({145.f, 125.f}), second);  // second's corner
    EXPECT_EQ(layer->pickableItemInPoint({146.f, 100.f}), nullptr);
    first->setVisible(false);
    EXPECT_EQ(layer->pickableItemInPoint({110.f, 100.f}), second);
    // Only the hidden first picture covers x = 80, so nothing is found.
    EXPECT_EQ(layer->pickableItemInPoint({80.f, 100.f}), nullptr);

    engine::RefArray<engine::Node> nodes;
    nodes.push_back(first);
    nodes.push_back(second);
    // The static search over a given list skips hidden nodes as well: the first is in the list,
    // but the second is returned.
    EXPECT_EQ(GameLayer::spriteInPoint(nodes, {110.f, 100.f}), second);
}

TEST_F(GameLayerTest, PictureOnAMovedParentIsHitWhereItIsOnScreen) {
    engine::Sprite* background =
        layer->simpleCreateSprite_Res("bg_pop.png", layer, {512.f, 384.f}, 0);
    // The 400 x 300 background's bottom-left corner is at (312, 234) on screen.
    engine::Sprite* prop =
        layer->simpleCreateProps_Res(Props_Key, "prop_pic.png", background, {50.f, 50.f}, 0);
    EXPECT_EQ(prop->getParent(), background);
    // The prop's position is relative to its parent: 312 + 50 = 362 and 234 + 50 = 284 on screen.
    // The bare local point (50, 50) hits nothing.
    EXPECT_EQ(layer->pickableItemInPoint({362.f, 284.f}), prop);
    EXPECT_EQ(layer->pickableItemInPoint({50.f, 50.f}), nullptr);
}

TEST_F(GameLayerTest, EmptyPictureNameGivesAnEmptySpriteAtThePosition) {
    engine::Sprite* sprite = layer->simpleCreateSprite_Res("", layer, {7.f, 9.f}, 3);
    EXPECT_EQ(sprite->getParent(), layer);
    EXPECT_EQ(sprite->getZOrder(), 3);
    EXPECT_EQ(sprite->getPosition(), Vec2(7.f, 9.f));
    EXPECT_EQ(sprite->getContentSize(), engine::Size(0.f, 0.f));
    engine::Sprite* picture = layer->simpleCreateSprite_Res("prop_pic.png", layer, {0.f, 0.f}, 0);
    EXPECT_EQ(picture->getContentSize(), engine::Size(50.f, 50.f));
}

TEST_F(GameLayerTest, PickUpMovesTheItemIntoTheBarThenTellsOnce) {
    engine::Sprite* prop =
        layer->simpleCreateProps_Res(Props_Key, "prop_pic.png", layer, {100.f, 100.f}, 0);
    // Fetched before the pick-up, because afterwards the item is no longer a child of the picture.
    auto* item = dynamic_cast<ToolItem*>(prop->getChildByTag(GameLayer::kPropItemTag));
    layer->watched = prop;
    // pickUp takes the picture out of the layer, and the callback still reads its parent through
    // watched, so this reference keeps it alive.
    engine::RefPtr<engine::Sprite> keepPicture(prop);
    layer->pickUp(prop);

    ASSERT_EQ(layer->pickUps.size(), 1u);
    EXPECT_EQ(layer->pickUps[0].type, Props_Key);
    // Both the list and the window have already let go of the picture when the callback runs, so
    // an override sees the finished state.
    EXPECT_EQ(layer->pickUps[0].pickablesLeft, 0u);
    EXPECT_FALSE(layer->pickUps[0].pictureStillPlaced);
    EXPECT_EQ(item->getParent(), bar()->getBoard());
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(bar()->isPropsPickedUp(Props_Key));
    EXPECT_EQ(GameDirector::getDirector()->getCommunicateLayer()->getText(), "Got a key.");
    EXPECT_EQ(layer->pickableItemInPoint({100.f, 100.f}), nullptr);
}

TEST_F(GameLayerTest, PictureWithoutItemIsNotPickedUp) {
    engine::Sprite* plain = layer->simpleCreateSprite_Res("prop_pic.png", layer, {1.f, 1.f}, 0);
    // Without a ToolItem under kPropItemTag there is nothing to hand over: the sprite stays where
    // it is and no callback is made.
    layer->pickUp(plain);
    EXPECT_TRUE(layer->pickUps.empty());
    EXPECT_EQ(plain->getParent(), layer);
    EXPECT_TRUE(bar()->getGottenItems().empty());
}

TEST_F(GameLayerTest, MsgWritesTheMessageBarAtOnceOrAnimated) {
    CommunicateLayer* messages = GameDirector::getDirector()->getCommunicateLayer();
    layer->msg("look", false);
    EXPECT_EQ(messages->getText(), "look");
    EXPECT_EQ(messages->getPosition(), Vec2(0.f, 0.f));
    layer->msg("", true);
    EXPECT_TRUE(messages->isShowing());  // "look" is read first
    // Runs just past the reading time of "look"; the extra 0.1 seconds keeps the check off the
    // exact boundary.
    env.runFor(CommunicateLayer::readingSeconds("look") + 0.1f);
    EXPECT_FALSE(messages->isShowing());
}

}  // namespace
