/*
 * Tests one inventory item on its own, first what it looks like and says, then whether a touch
 * lands on it. The fixture's environment is built before each test body, so the items are created
 * against its data. Items without a parent are held in a RefPtr, while the one added to a board is
 * reached through a plain pointer and relies on that board.
 */
#include <gtest/gtest.h>

#include "ToolItem.h"
#include "common/game/game_test_env.h"
#include "engine/sprite.h"

namespace {

using engine::Vec2;

// "PKG1_prop_mask_get.png" in the fixture is 100 x 80.
class ToolItemTest : public ::testing::Test {
  protected:
    testing_env::GameTestEnv env{"presentation"};
};

TEST_F(ToolItemTest, ShowsTheKindsPictureAndAnswersItsTexts) {
    engine::RefPtr<ToolItem> item(ToolItem::createItem(Props_Mask));
    EXPECT_EQ(item->getType(), Props_Mask);
    EXPECT_EQ(item->getContentSize(), engine::Size(100.f, 80.f));
    EXPECT_EQ(item->getClickString(), "A paper mask.");
    EXPECT_EQ(item->getDoubleClickString(), "Still a mask.");
    EXPECT_EQ(item->getUseItemClickString(), "You put it on.");
    EXPECT_EQ(item->getAddString(), "Got a mask.");

    engine::RefPtr<ToolItem> twin(ToolItem::createItem(Props_Mask));
    EXPECT_NE(twin.get(), item.get());
    EXPECT_EQ(twin->getClickString(), item->getClickString());

    // A kind without texts still answers: the click text falls back to a fixed message, while the
    // add text is empty.
    engine::RefPtr<ToolItem> unlisted(ToolItem::createItem(Props_Chicken));
    EXPECT_EQ(unlisted->getClickString(), "Unkown-Cliked Msg!");
    EXPECT_EQ(unlisted->getAddString(), "");
}

TEST_F(ToolItemTest, PointInMeMatchesOnlyTheScaledPictureInParentSpace) {
    engine::RefPtr<engine::Node> board(engine::Node::create());
    board->setPosition(100.f, 50.f);
    ToolItem* item = ToolItem::createItem(Props_Mask);
    board->addChild(item);
    item->setPosition(200.f, 40.f);
    item->setScale(0.5f);
    // Scaled to 50 x 40 around (300, 90) on screen: x 275..325, y 70..110.
    EXPECT_TRUE(item->pointInMe({300.f, 90.f}));
    // The corner itself counts as a hit, so the bounds are inclusive.
    EXPECT_TRUE(item->pointInMe({325.f, 110.f}));
    EXPECT_FALSE(item->pointInMe({340.f, 90.f}));  // inside the unscaled 100-point width
    EXPECT_FALSE(item->pointInMe({300.f, 125.f}));
    EXPECT_FALSE(item->pointInMe({200.f, 40.f}));  // the position without the parent's offset
}

TEST_F(ToolItemTest, ItemWithoutParentIsNeverHit) {
    engine::RefPtr<ToolItem> item(ToolItem::createItem(Props_Key));
    item->setPosition(10.f, 10.f);
    // The point equals the item's position, so the miss comes from the missing parent.
    EXPECT_FALSE(item->pointInMe({10.f, 10.f}));
}

}  // namespace
