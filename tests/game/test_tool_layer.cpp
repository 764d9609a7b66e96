/*
 * Drives the inventory bar through simulated touches, time and save texts on a running game scene,
 * and checks what it shows, reports and saves. A recording receiver stands in for the game and
 * collects the bar's callbacks as short strings, so a test can compare both their content and
 * their order. Most interaction tests fill the bar and let it settle, perform a gesture, take the
 * recorded calls and then run the clock to see where items come to rest. Time moves by explicit
 * steps, which lets a test look into the middle of a flight or a slide.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "CommunicateLayer.h"
#include "GameDirector.h"
#include "GameScene.h"
#include "KroAlert.h"
#include "ToolItem.h"
#include "ToolLayer.h"
#include "common/game/director_stage.h"
#include "common/game/game_test_env.h"
#include "engine/director.h"
#include "engine/menu.h"

namespace {

using engine::Vec2;

// Records the bar's reports; answers dragedToMe with `consumeDrops`.
class RecordingReceiver : public ToolLayerCallBack {
  public:
    std::vector<std::string> calls;
    // With true the receiver also takes the item out of the bar, as a game that uses up the prop
    // would.
    bool consumeDrops = false;
    // Not owned; the removal in dragedToMe is skipped while this is null.
    ToolLayer* bar = nullptr;

    bool dragedToMe(Vec2 p, ToolItem* item) override {
        calls.push_back("drop " + std::to_string(static_cast<int>(p.x)) + "," +
                        std::to_string(static_cast<int>(p.y)) + " " + name(item));
        // The item is removed inside the callback, before the bar gets its answer, so the bar has
        // to cope with losing the dragged item in the middle of a release. It also fixes the
        // record's order: "drop" first, then "removed".
        if (consumeDrops && bar)
            bar->removeOne(item);
        return consumeDrops;
    }
    void clickedItem(ToolItem* item) override { calls.push_back("click " + name(item)); }
    void dragedItemToItem(ToolItem* a, ToolItem* b) override {
        calls.push_back("onto " + name(a) + " " + name(b));
    }
    void itemAdded(const ToolItem* item) override { calls.push_back("added " + name(item)); }
    void itemRemoved(const ToolItem* item) override { calls.push_back("removed " + name(item)); }
    void toolItemDoubleClicked(ToolItem* item) override { calls.push_back("double " + name(item)); }
    void toolItemClickedToUse(ToolItem* item) override { calls.push_back("use " + name(item)); }

    // Empties the record as it returns it, so the next expectation sees only what was reported
    // since.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

  private:
    // Items appear in the record by the number of their kind: 0 is the mask, 6 the key and 11 the
    // smoking can that the tests add as a combined item.
    static std::string name(const ToolItem* item) {
        return item ? std::to_string(static_cast<int>(item->getType())) : "null";
    }
};

// The bar on a 1024 x 768 game scene. Fixture sizes: board 1024 x 100, fold button 80 x 60,
// restart / home / exit buttons 60 x 40, mask picture 100 x 80 (50 x 40 in the bar).
class ToolLayerTest : public ::testing::Test {
  protected:
    // The scene has to be running before the bar is created and added to it. Pending messages are
    // cleared first, so that none left by an earlier test is shown here, and the recorded sounds
    // last, so that effects() holds what the test itself caused.
    void SetUp() override {
        CommunicateLayer::clearPending();
        scene = GameScene::createScene();
        env.director().runWithScene(scene);
        bar = ToolLayer::createLayer();
        scene->addChild(bar);
        receiver.bar = bar;
        bar->setCallBack(&receiver);
        env.audio().clear();
    }
    void TearDown() override { CommunicateLayer::clearPending(); }

    // Two masks and a key taken and in the bar, folded out and settled: the masks stand at x 25 and
    // 95, the key (60 x 60, 30 x 30 in the bar) at 160, all on y 50.
    void fillAndShow() {
        // The same list serves as history and as carried items, so both start with three entries.
        // The run of one second lets the bar finish folding out and the items reach their places
        // before a test touches them.
        const std::string items =
            R"([{"enumName":"Props_Mask"},{"enumName":"Props_Mask"},{"enumName":"Props_Key"}])";
        ASSERT_TRUE(bar->initWithJsonFile(R"({"gettedProps":)" + items + R"(,"packageProps":)" +
                                          items + "}"));
        bar->show(false);
        env.runFor(1.f);
    }
    ToolItem* packageItem(std::size_t i) { return bar->getPackageItems().at(i); }
    Vec2 onScreen(ToolItem* item) {
        return item->getParent()->convertToWorldSpace(item->getPosition());
    }
    // The first point is the touch down, the last the release, and those between are moves. With
    // two points there is no move event at all, just a release somewhere else. The list needs at
    // least two points: an empty one would be dereferenced, and a single one would leave the
    // finger down.
    void gesture(std::initializer_list<Vec2> points) {
        env.clock().advance(1.0);  // never a double click with the previous gesture
        auto it = points.begin();
        env.touchDown(*it);
        for (++it; it != points.end(); ++it) {
            if (it + 1 == points.end()) {
                env.touchUp(*it);
            } else {
                env.touchMove(*it);
            }
        }
    }
    std::vector<std::string> effects() {
        std::vector<std::string> out;
        for (const auto& call : env.audio().callsNamed("playEffect"))
            out.push_back(call.text());
        return out;
    }
    // The text the message step shows now; linesSaid() is used where waiting texts matter too.
    std::string message() { return testing_env::lineSaidByTheStep(); }

    testing_env::GameTestEnv env{"presentation"};
    GameScene* scene = nullptr;
    ToolLayer* bar = nullptr;
    RecordingReceiver receiver;
};

// The board is 100 high and placed by its centre, so y -50 puts its top edge on the screen's
// bottom edge and y 50 shows it whole. The fold button is 60 high at y 130 on the board, so its
// lower edge is at 100, the board's top, and it stays reachable while the bar is folded.
TEST_F(ToolLayerTest, StartsFoldedWithButtonsLaidOutFromTheScreenEdge) {
    EXPECT_FALSE(bar->isBarShowing());
    EXPECT_EQ(bar->getBoard()->getPosition(), Vec2(512.f, -50.f));
    ASSERT_NE(bar->getBoard()->getChildByTag(ToolLayer::kMenuTag), nullptr);
    EXPECT_EQ(bar->getPackageButton()->getPosition(), Vec2(974.f, 130.f));
    EXPECT_EQ(bar->getRestartButton()->getPosition(), Vec2(974.f, 32.f));
    EXPECT_EQ(bar->getExitButton()->getPosition(), Vec2(974.f, 80.f));
    // Home stands beside restart and exit, on the board where the player sees it.
    EXPECT_EQ(bar->getHomeButton()->getPosition(), Vec2(904.f, 56.f));
    // The message log's button stands beside the fold button, on the board's top edge.
    EXPECT_LT(bar->getMessageLogButton()->getPositionX(), 974.f);
    // Folded, the fold button stands on the screen's bottom edge.
    EXPECT_FLOAT_EQ(bar->getPackageButton()->convertToWorldSpace({0.f, 0.f}).y, 0.f);
    EXPECT_FALSE(bar->isPointInBar({512.f, 10.f}));

    // The same call folds out and in again, so the handler acts on the bar's present state.
    bar->packageClicked(nullptr);
    env.runFor(0.5f);
    EXPECT_TRUE(bar->isBarShowing());
    EXPECT_EQ(bar->getBoard()->getPosition(), Vec2(512.f, 50.f));
    EXPECT_TRUE(bar->isPointInBar({512.f, 10.f}));
    bar->packageClicked(nullptr);
    env.runFor(0.5f);
    EXPECT_EQ(bar->getBoard()->getPosition(), Vec2(512.f, -50.f));
}

TEST_F(ToolLayerTest, AddingAPropFliesItInWithTheMenuHiddenForTheCloseUp) {
    ToolItem* mask = ToolItem::createItem(Props_Mask);
    bar->addOne(mask);
    EXPECT_EQ(message(), "Got a mask.");
    EXPECT_EQ(effects(), (std::vector<std::string>{"playEffect(sounds/got.wav,false)",
                                                   "playEffect(sounds/ding.wav,false)"}));
    EXPECT_FALSE(bar->getRestartButton()->isVisible());
    EXPECT_FALSE(bar->getExitButton()->isEnabled());
    EXPECT_TRUE(bar->getPackageButton()->isVisible());
    EXPECT_FLOAT_EQ(mask->getScale(), 0.1f);
    // The flight starts in the middle of the 1024 x 768 screen, at a tenth of the picture's size.
    EXPECT_EQ(onScreen(mask), Vec2(512.f, 384.f));
    EXPECT_TRUE(bar->isPropsPickedUp(Props_Mask));
    EXPECT_TRUE(bar->getPackageItems().empty());

    env.runFor(1.4f);
    EXPECT_TRUE(bar->getPackageItems().empty());
    EXPECT_FALSE(bar->getRestartButton()->isVisible());
    env.runFor(0.2f);
    ASSERT_EQ(bar->getPackageItems().size(), 1u);
    EXPECT_TRUE(bar->getRestartButton()->isVisible());
    EXPECT_TRUE(bar->getHomeButton()->isEnabled());
    EXPECT_FLOAT_EQ(mask->getScale(), 0.5f);
    EXPECT_EQ(mask->getOpacity(), 255);
    // The receiver hears of the item when it has landed.
    EXPECT_EQ(receiver.take(), (std::vector<std::string>{"added 0"}));
    env.runFor(1.f);
    // After landing it still slides to its place. The picture is 50 wide in the bar, so the first
    // place has its centre at x 25.
    EXPECT_EQ(mask->getPosition(), Vec2(25.f, 50.f));
}

// The Bag button pulses once as the item lands, after the close-up, which keeps its timing.
TEST_F(ToolLayerTest, AnArrivingItemPulsesTheBagButtonOnceAfterItsCloseUp) {
    engine::MenuItemImage* button = bar->getPackageButton();
    bar->addOne(ToolItem::createItem(Props_Mask));
    // The scale is sampled after every frame, because a pulse that began too early could be over
    // again by the end of the close-up and leave no trace.
    float largestDuringCloseUp = 1.f;
    for (int frame = 0; frame < 89; ++frame) {
        env.runFrames(1);
        largestDuringCloseUp = std::max(largestDuringCloseUp, button->getScale());
    }
    EXPECT_FLOAT_EQ(largestDuringCloseUp, 1.f);
    EXPECT_TRUE(bar->getPackageItems().empty());
    float largest = 1.f;
    for (int frame = 0; frame < 30; ++frame) {
        env.runFrames(1);
        largest = std::max(largest, button->getScale());
    }
    ASSERT_EQ(bar->getPackageItems().size(), 1u);
    // Frames need not fall exactly on the peak, hence the tolerance.
    EXPECT_NEAR(largest, ToolLayer::kPulseScale, 0.05f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.f);
    // A finished pulse must leave no action behind, or it could go on changing the scale under the
    // next pulse.
    EXPECT_EQ(button->numberOfRunningActions(), 0u);

    // A combined item joins at once and pulses the button the same way.
    bar->addOne(ToolItem::createItem(Props_Wanglaoji_Smk));
    // Half way through, the button is near its largest; another full pulse length is more than
    // enough for it to come back to 1.
    env.runFor(ToolLayer::kPulseSeconds / 2.f);
    EXPECT_GT(button->getScale(), 1.2f);
    env.runFor(ToolLayer::kPulseSeconds);
    EXPECT_FLOAT_EQ(button->getScale(), 1.f);
}

// A combined item has no close-up and no pickup sound. It is in the row at bar scale as soon as
// addOne returns, and the menu is hidden just for a moment, back within two frames. Its text must
// not replace the one being shown, so "busy" stays first and "It smokes." follows it.
TEST_F(ToolLayerTest, CombinedItemsJoinAtOnceAndTheirTextWaitsBehindAShownMessage) {
    GameDirector::getDirector()->getCommunicateLayer()->setText("busy", false, false);
    ToolItem* smoking = ToolItem::createItem(Props_Wanglaoji_Smk);
    bar->addOne(smoking);
    EXPECT_EQ(bar->getPackageItems().size(), 1u);
    EXPECT_FLOAT_EQ(smoking->getScale(), 0.5f);
    EXPECT_EQ(testing_env::linesSaid(), (std::vector<std::string>{"busy", "It smokes."}));
    EXPECT_FALSE(bar->getExitButton()->isVisible());
    env.runFrames(2);
    EXPECT_TRUE(bar->getExitButton()->isVisible());
    EXPECT_EQ(effects(), std::vector<std::string>{});
}

TEST_F(ToolLayerTest, ReleasingADraggedItemOverNothingSlidesItBack) {
    fillAndShow();
    ToolItem* first = packageItem(0);
    // The release at y 300 is far above the board, which ends at 100. The bar offers the drop to
    // the receiver, gets false and must take the item back.
    gesture({{25.f, 50.f}, {200.f, 300.f}, {400.f, 300.f}});
    EXPECT_EQ(receiver.take(), (std::vector<std::string>{"drop 400,300 0"}));
    EXPECT_EQ(first->getParent(), bar->getBoard());
    EXPECT_EQ(bar->getPickedItem(), nullptr);
    // Dragged above the board, so the bar folded away.
    EXPECT_FALSE(bar->isBarShowing());
    // The bar is shown again so that the item's place can be checked on the settled board.
    bar->show(false);
    env.runFor(1.f);
    EXPECT_EQ(first->getPosition(), Vec2(25.f, 50.f));
}

TEST_F(ToolLayerTest, AnItemGrabbedWhileItSlidesBackStaysUnderTheFinger) {
    fillAndShow();
    ToolItem* first = packageItem(0);
    // Here the drag stays on the board and ends at x 600, where no item stands, so the item starts
    // a long slide back to x 25.
    gesture({{25.f, 50.f}, {300.f, 50.f}, {600.f, 50.f}});
    receiver.take();
    env.runFor(0.2f);
    const Vec2 grabbed = onScreen(first);
    // Makes sure the item was caught in the middle of its slide. At either end the rest of the
    // test would pass without proving anything.
    ASSERT_GT(grabbed.x, 30.f);
    ASSERT_LT(grabbed.x, 590.f);

    env.clock().advance(1.0);
    env.touchDown(grabbed);
    ASSERT_EQ(bar->getPickedItem(), first);
    // A slide still running after the grab would pull the item away from the finger during this
    // half second.
    env.runFor(0.5f);
    EXPECT_EQ(onScreen(first), grabbed);
    env.touchMove(grabbed + Vec2(0.f, 10.f));
    env.runFor(0.5f);
    // The item follows by the finger's own movement, here 10 up.
    EXPECT_EQ(onScreen(first), grabbed + Vec2(0.f, 10.f));
    env.touchUp(grabbed + Vec2(0.f, 10.f));
    env.runFor(1.f);
    EXPECT_EQ(first->getPosition(), Vec2(25.f, 50.f));
}

// How the touch that holds a dragged item can end other than by its own release.
struct InterruptedDragCase {
    // Names the test instance, so it may hold just letters, digits and underscores.
    const char* name;
    // Called while the mask is held at (300, 60). A plain function pointer is enough, as the
    // lambdas below capture nothing.
    void (*interrupt)(testing_env::GameTestEnv& env);
};

// GoogleTest finds this by argument type and prints the name of a failing case in place of its raw
// bytes.
void PrintTo(const InterruptedDragCase& c, std::ostream* os) {
    *os << c.name;
}

class InterruptedDragTest : public ToolLayerTest,
                            public ::testing::WithParamInterface<InterruptedDragCase> {};

// The item is put back on the board as after a release without a drop: it slides to its
// place, folds away with the bar, and nothing is reported as a drop or a click.
TEST_P(InterruptedDragTest, PutsTheItemBackOnTheBoard) {
    fillAndShow();
    ToolItem* first = packageItem(0);
    env.clock().advance(1.0);
    env.touchDown({25.f, 50.f});
    env.touchMove({300.f, 60.f});
    // A dragged item hangs on the bar itself and not on its board. That is why an interrupted drag
    // has to move it back: left there, it would neither take its place in the row nor fold away
    // with the board.
    ASSERT_EQ(first->getParent(), bar);
    GetParam().interrupt(env);
    EXPECT_EQ(first->getParent(), bar->getBoard());
    // Not compared with null, since a second finger on another item may pick up that one.
    EXPECT_NE(bar->getPickedItem(), first);
    env.runFor(1.f);
    EXPECT_EQ(first->getPosition(), Vec2(25.f, 50.f));
    // rfind with position 0 gives 0 exactly when the text starts with the word, so any report
    // other than a drop or a click is let through.
    for (const std::string& call : receiver.take())
        EXPECT_TRUE(call.rfind("drop", 0) != 0 && call.rfind("click", 0) != 0) << call;
    bar->hide(false);
    // The item goes below the screen with the board, which shows it is really attached there and
    // not just drawn at the same spot.
    EXPECT_LT(onScreen(first).y, 0.f);
}

INSTANTIATE_TEST_SUITE_P(Touches, InterruptedDragTest,
                         ::testing::Values(InterruptedDragCase{"cancelled",
                                                               [](testing_env::GameTestEnv& env) {
                                                                   env.touchCancel({300.f, 60.f});
                                                               }},
                                           InterruptedDragCase{"second_finger_on_the_board",
                                                               [](testing_env::GameTestEnv& env) {
                                                                   // The last argument is the touch id; the first
                                                                   // finger is still down when this one lands.
                                                                   env.touchDown({600.f, 50.f}, 1);
                                                               }},
                                           InterruptedDragCase{"second_finger_on_another_item",
                                                               [](testing_env::GameTestEnv& env) {
                                                                   env.touchDown({160.f, 50.f}, 1);
                                                               }},
                                           InterruptedDragCase{"second_finger_above_the_board",
                                                               [](testing_env::GameTestEnv& env) {
                                                                   env.touchDown({600.f, 500.f}, 1);
                                                               }}),
                         [](const ::testing::TestParamInfo<InterruptedDragCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ToolLayerTest, ACancelledTouchIsNoHalfOfAClick) {
    fillAndShow();
    env.clock().advance(1.0);
    env.touchDown({160.f, 50.f});
    env.touchCancel({160.f, 50.f});
    // The release after the cancel comes at the very spot of the touch down and would complete a
    // click if the bar still remembered the touch.
    env.touchUp({160.f, 50.f});
    EXPECT_EQ(receiver.take(), std::vector<std::string>{});
}

TEST_F(ToolLayerTest, ConsumedDropIsForgottenByTheBar) {
    fillAndShow();
    receiver.consumeDrops = true;
    ToolItem* first = packageItem(0);
    // The removal takes the item off its parent, so this reference keeps it valid for the checks
    // after the gesture.
    engine::RefPtr<ToolItem> keep(first);
    gesture({{25.f, 50.f}, {400.f, 300.f}});
    EXPECT_EQ(receiver.take(), (std::vector<std::string>{"drop 400,300 0", "removed 0"}));
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(bar->getPackageItems().size(), 2u);
    // Using up an item takes it out of the row, not out of the history.
    EXPECT_TRUE(bar->isPropsPickedUp(Props_Mask));
}

TEST_F(ToolLayerTest, DropOnAnotherItemReportsBothButNeverTheItemItself) {
    fillAndShow();
    // The release lands on the key. The receiver is asked about the drop first, and because it
    // declines, the bar goes on to report the pair, dragged item first.
    gesture({{25.f, 50.f}, {160.f, 50.f}});
    EXPECT_EQ(receiver.take(), (std::vector<std::string>{"drop 160,50 0", "onto 0 6"}));
    // Moved onto its own place after wandering off: no item-on-item report.
    gesture({{95.f, 50.f}, {95.f, 150.f}, {96.f, 52.f}});
    EXPECT_EQ(receiver.take(), std::vector<std::string>{});
}

// A move of 20 lies between a click and a drop: it is enough to close the detail panel, clear the
// message and rule out a click, yet too short to be offered as a drop.
TEST_F(ToolLayerTest, TwentyPointMoveClearsDetailButIsNoDrop) {
    fillAndShow();
    bar->showItemDetail(packageItem(2), false);
    GameDirector::getDirector()->getCommunicateLayer()->setText("about the key", false, false);
    gesture({{160.f, 50.f}, {180.f, 50.f}, {180.f, 50.f}});
    EXPECT_FALSE(bar->isItemDetailShowing());
    EXPECT_EQ(message(), "");
    EXPECT_EQ(receiver.take(), std::vector<std::string>{});
}

TEST_F(ToolLayerTest, ClickAndDoubleClickOnItemsReachTheReceiver) {
    fillAndShow();
    gesture({{160.f, 50.f}, {160.f, 50.f}});
    EXPECT_EQ(receiver.take(), (std::vector<std::string>{"click 6"}));
    env.audio().clear();
    // Two taps 0.2 seconds apart on one item. The first is reported as a click right away, without
    // waiting for a possible second, and the second as a double click in place of another click.
    // The flip sound is heard once for the pair.
    env.tap({25.f, 50.f});
    env.clock().advance(0.2);
    env.tap({25.f, 50.f});
    EXPECT_EQ(receiver.take(), (std::vector<std::string>{"click 0", "double 0"}));
    EXPECT_EQ(effects(), (std::vector<std::string>{"playEffect(sounds/flip.wav,false)"}));
}

TEST_F(ToolLayerTest, TouchOutsideTheBoardFoldsTheBar) {
    fillAndShow();
    // A tap well above the board, which folds the bar although no button was pressed.
    gesture({{500.f, 500.f}, {500.f, 500.f}});
    env.runFor(0.5f);
    EXPECT_FALSE(bar->isBarShowing());
    EXPECT_EQ(bar->getBoard()->getPosition(), Vec2(512.f, -50.f));
}

TEST_F(ToolLayerTest, DetailPanelOffersUseOnlyForUsableItemsAndClosesOnAClickElsewhere) {
    fillAndShow();
    bar->showItemDetail(packageItem(0), true);
    ASSERT_TRUE(bar->isItemDetailShowing());
    EXPECT_EQ(bar->getDetailItem(), packageItem(0));
    // Usable panel: 300 x 360 at the centre, use button 52 above its bottom edge.
    env.clock().advance(1.0);
    // The panel reaches 180 below the centre, so its lower edge is at y 204 and the button at 256.
    env.tap({512.f, 384.f - 180.f + 52.f});
    EXPECT_EQ(receiver.take(), (std::vector<std::string>{"use 0"}));
    EXPECT_EQ(effects(), (std::vector<std::string>{"playEffect(sounds/wear.wav,false)"}));
    // Using an item leaves the panel open; closing it is up to whoever handles the use.
    EXPECT_TRUE(bar->isItemDetailShowing());

    bar->removeItemDetail();
    bar->showItemDetail(packageItem(2), false);
    engine::Node* panel = bar->getChildByTag(ToolLayer::kDetailTag);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getChildrenCount(), 1u);   // the picture only, no use menu
    gesture({{512.f, 384.f}, {512.f, 384.f}});  // on the panel: stays
    EXPECT_TRUE(bar->isItemDetailShowing());
    // On the board but right of the key, which ends at x 175, and below the panel, so the tap hits
    // neither.
    gesture({{300.f, 50.f}, {300.f, 50.f}});  // off the panel and the items: closes
    EXPECT_FALSE(bar->isItemDetailShowing());
    EXPECT_EQ(bar->getDetailItem(), nullptr);
}

TEST_F(ToolLayerTest, FoldingTheBagWithItsButtonClosesTheDetailPanel) {
    fillAndShow();
    bar->showItemDetail(packageItem(0), true);
    ASSERT_TRUE(bar->isItemDetailShowing());
    // The item shown belongs to the bag, so the panel must not outlive it on the screen.
    bar->packageClicked(nullptr);
    EXPECT_FALSE(bar->isBarShowing());
    EXPECT_FALSE(bar->isItemDetailShowing());
    EXPECT_EQ(bar->getDetailItem(), nullptr);
}

TEST_F(ToolLayerTest, RemovedItemStaysInTheHistory) {
    ToolItem* smoking = ToolItem::createItem(Props_Wanglaoji_Smk);
    bar->addOne(smoking);
    // Drops the report of the adding, leaving the removal alone in the record.
    receiver.take();
    bar->removeOne(smoking);
    EXPECT_EQ(receiver.take(), (std::vector<std::string>{"removed 11"}));
    EXPECT_TRUE(bar->getPackageItems().empty());
    EXPECT_EQ(smoking->getParent(), nullptr);
    EXPECT_TRUE(bar->isPropsPickedUp(Props_Wanglaoji_Smk));
    EXPECT_FALSE(bar->isPropsPickedUp(Props_Chicken));
}

TEST_F(ToolLayerTest, SaveTextReadsBackToTheSameBar) {
    // A bar without any items writes a JSON null, and reading that back has to succeed and leave
    // it empty.
    EXPECT_EQ(bar->getToolLayerInforJsonStr(), "null\n");
    EXPECT_TRUE(bar->initWithJsonFile(bar->getToolLayerInforJsonStr()));
    EXPECT_TRUE(bar->getPackageItems().empty());
    EXPECT_TRUE(bar->getGottenItems().empty());

    fillAndShow();
    // With the key removed, carried items and history differ: two masks in the row, three entries
    // in the history. A save that mixed up the lists would show here.
    bar->removeOne(packageItem(2));
    const std::string saved = bar->getToolLayerInforJsonStr();
    engine::RefPtr<ToolLayer> other(ToolLayer::createLayer());
    ASSERT_TRUE(other->initWithJsonFile(saved));
    // Comparing the second save with the first covers the order and the kind of all entries at
    // once.
    EXPECT_EQ(other->getToolLayerInforJsonStr(), saved);
    ASSERT_EQ(other->getPackageItems().size(), 2u);
    EXPECT_EQ(other->getPackageItems().at(1)->getType(), Props_Mask);
    EXPECT_FLOAT_EQ(other->getPackageItems().at(1)->getScale(), 0.5f);
    // Only items put back in the bar are shown; history items are not.
    EXPECT_EQ(other->getPackageItems().at(0)->getParent(), other->getBoard());
    ASSERT_EQ(other->getGottenItems().size(), 3u);
    EXPECT_EQ(other->getGottenItems().at(2)->getType(), Props_Key);
    EXPECT_EQ(other->getGottenItems().at(2)->getParent(), nullptr);
}

// A save taken during the close-up must not lose the item: it is already the player's.
TEST_F(ToolLayerTest, AnItemInItsCloseUpIsSavedAsCarried) {
    fillAndShow();
    bar->addOne(ToolItem::createItem(Props_RMB_5));
    env.runFor(0.5f);
    // The row still has three items during the close-up, while the text saved now must already
    // list the fourth.
    ASSERT_EQ(bar->getPackageItems().size(), 3u);
    const std::string during = bar->getToolLayerInforJsonStr();
    env.runFor(1.5f);
    ASSERT_EQ(bar->getPackageItems().size(), 4u);
    // The close-up ends with the item at the end of the row, as the save already had it.
    EXPECT_EQ(bar->getToolLayerInforJsonStr(), during);

    engine::RefPtr<ToolLayer> resumed(ToolLayer::createLayer());
    ASSERT_TRUE(resumed->initWithJsonFile(during));
    ASSERT_EQ(resumed->getPackageItems().size(), 4u);
    EXPECT_EQ(resumed->getPackageItems().at(3)->getType(), Props_RMB_5);
    EXPECT_TRUE(resumed->isPropsPickedUp(Props_RMB_5));
}

TEST_F(ToolLayerTest, EmptyOrBrokenSaveTextLeavesTheBarAlone) {
    fillAndShow();
    const std::string before = bar->getToolLayerInforJsonStr();
    // An empty text counts as success with nothing to restore, whereas broken JSON is a failure
    // and is logged. In both cases the present contents stay, so parsing has to come before any
    // clearing.
    EXPECT_TRUE(bar->initWithJsonFile(""));
    EXPECT_FALSE(bar->initWithJsonFile("{ not json"));
    EXPECT_TRUE(env.log().contains("Error : ToolLayer::initWithJsonFile --> json parse error!"));
    EXPECT_EQ(bar->getToolLayerInforJsonStr(), before);
    EXPECT_EQ(bar->getPackageItems().size(), 3u);
}

// A kind this build does not know (a later build's save, an edited one) costs that item only,
// not the whole inventory, and raises no assertion.
TEST_F(ToolLayerTest, AnItemOfAnUnknownKindIsDroppedAndTheRestKept) {
    // The unknown kind stands last in the history and first in the row, so the reading has to go
    // on past it to reach the key.
    ASSERT_TRUE(bar->initWithJsonFile(
        R"({"gettedProps":[{"enumName":"Props_Key"},{"enumName":"Props_FromTheFuture"}],)"
        R"("packageProps":[{"enumName":"Props_FromTheFuture"},{"enumName":"Props_Key"}]})"));
    ASSERT_EQ(bar->getPackageItems().size(), 1u);
    EXPECT_EQ(packageItem(0)->getType(), Props_Key);
    const std::string saved = bar->getToolLayerInforJsonStr();
    EXPECT_EQ(saved.find("Props_FromTheFuture"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"gettedProps\""), std::string::npos) << saved;
    // Once for each list.
    EXPECT_EQ(env.log().count("holds an unknown kind [Props_FromTheFuture], dropped"), 2u);
    EXPECT_TRUE(env.messageBoxes().entries().empty());
}

TEST_F(ToolLayerTest, RestoringWhileADetailPanelIsOpenForgetsTheReplacedItem) {
    fillAndShow();
    bar->showItemDetail(packageItem(0), true);
    // Restoring replaces the carried items, the mask shown in the panel among them.
    ASSERT_TRUE(bar->initWithJsonFile(R"({"packageProps":[{"enumName":"Props_Key"}]})"));
    env.runFrames(1);
    // The shown item is gone with the old contents; the panel's use button must not reach it.
    EXPECT_EQ(bar->getDetailItem(), nullptr);
    env.clock().advance(1.0);
    // This is where the use button was at (512, 256).
    env.tap({512.f, 384.f - 180.f + 52.f});
    EXPECT_EQ(receiver.take(), std::vector<std::string>{});
    EXPECT_EQ(effects(), std::vector<std::string>{});
}

TEST_F(ToolLayerTest, ConfirmationAlertSitsOnTheSceneAndItsNoButtonClosesIt) {
    bar->exitItemClicked(nullptr);
    // The cast gives null both for a missing child and for one of another type, so the check below
    // covers both.
    auto* alert = dynamic_cast<KroAlert*>(scene->getChildByTag(ToolLayer::kAlertTag));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getZOrder(), 128);
    EXPECT_EQ(alert->getContainer()->getPosition(), Vec2(512.f, 384.f));
    env.runFrames(1);
    // The no button stands at (342, 72) on the 450 x 300 board centred on the screen.
    env.tap({512.f - 225.f + 342.f, 384.f - 150.f + 72.f});
    env.runFrames(1);
    EXPECT_EQ(scene->getChildByTag(ToolLayer::kAlertTag), nullptr);
    EXPECT_FALSE(env.director().isEnding());

    bar->restartItemClicked(nullptr);
    ASSERT_NE(scene->getChildByTag(ToolLayer::kAlertTag), nullptr);
    bar->alertItemCliked(nullptr);  // no sender: nothing happens
    EXPECT_NE(scene->getChildByTag(ToolLayer::kAlertTag), nullptr);
}

}  // namespace
