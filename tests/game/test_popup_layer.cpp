/*
 * Drives PopupLayer with simulated taps and direct calls, and checks the messages, sounds, rule
 * callbacks and layer changes that follow. The fixture stages a recording rules object in the
 * director, shows window 1000003 and keeps its layer as the base. A tap then leaves its traces in
 * the rules' call list, the audio log and the message line. The first two accumulate, so a test
 * drains them with take() and sounds() before the action it measures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CommunicateLayer.h"
#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameLogic.h"
#include "GameScene.h"
#include "NPC.h"
#include "PopupLayer.h"
#include "ToolItem.h"
#include "ToolLayer.h"
#include "common/game/director_stage.h"
#include "common/game/game_test_env.h"
#include "engine/director.h"
#include "engine/sprite.h"

namespace {

using engine::Vec2;
using Calls = std::vector<std::string>;

// A null pointer becomes the word "null", so a callback without a hotspot shows up in the compared
// list instead of crashing the recorder.
std::string tagOf(const NPC* npc) {
    return npc ? std::to_string(npc->getTag()) : "null";
}
std::string tagOf(const GameWind* wind) {
    return wind ? std::to_string(wind->getTag()) : "null";
}

// Rules that record what the window layer tells them and answer as configured. Hotspot
// 3100006 advances one state on a tap, so the layer must read the target after the rules.
class RecordingRules : public GameLogic {
  public:
    // Entries stand in order of arrival until take() empties the list.
    Calls calls;
    // With these defaults the rules permit swaps and pop-ups and consume nothing, so a test
    // changes only the answer it is about.
    bool allowPopUp = true;
    bool allowSwap = true;
    bool consumeClick = false;
    bool consumeDrop = false;

    void onGetProps(PopupLayer*, GameWind* w, PropsType t) override {
        // The kind is written as its number: picking up Props_Key in window 1000003 gives
        // "gotProps 1000003 6".
        calls.push_back("gotProps " + tagOf(w) + " " + std::to_string(t));
    }
    void onGameWindowReady(PopupLayer*, GameWind* w) override {
        calls.push_back("ready " + tagOf(w));
    }
    void onNPCCreate(PopupLayer*, GameWind*, NPC* n) override {
        calls.push_back("created " + tagOf(n));
    }
    void onClickNPC_Business(PopupLayer*, GameWind*, NPC* n) override {
        calls.push_back("tapped " + tagOf(n));
        if (n->getTag() == 3100006)
            n->nextState(false);
    }
    bool onGettedPropsNPC_Business(PopupLayer*, GameWind*, NPC* n, ToolItem*, Vec2) override {
        calls.push_back("itemOn " + tagOf(n));
        return consumeDrop;
    }
    void onNPCStateChanged(PopupLayer*, GameWind*, NPC* n) override {
        calls.push_back("changed " + tagOf(n));
    }
    void onNPCActiveChanged(PopupLayer*, GameWind*, NPC* n) override {
        // The word follows the hotspot's flag at the time of the call, and take() later filters by
        // that word.
        calls.push_back(std::string(n->isAct() ? "active " : "inactive ") + tagOf(n));
    }
    bool canSwapScene(PopupLayer*, GameWind*, GameWind* t, NPC*) override {
        // The entry names the target window, not the one being left, and is written whether or not
        // the swap is then allowed.
        calls.push_back("canSwap " + tagOf(t));
        return allowSwap;
    }
    bool canPopUpWind(PopupLayer*, GameWind*, GameWind* t, NPC*) override {
        calls.push_back("canPop " + tagOf(t));
        return allowPopUp;
    }
    void doubleClikedToolItem(ToolItem*) override { calls.push_back("itemDouble"); }
    void onToolItemDragToToolItem(ToolItem*, ToolItem*) override { calls.push_back("itemOnItem"); }
    void onToolItemClicked(ToolItem*) override { calls.push_back("itemClick"); }
    void onToolItemClickedToUse(ToolItem*) override { calls.push_back("itemUse"); }
    bool onClicked(PopupLayer*, Vec2, GameWind*) override {
        calls.push_back("click");
        return consumeClick;
    }
    // Begin and move are answered without an entry, so the expected lists hold only "click" and
    // "end" for a touch.
    bool onClickBegin(PopupLayer*, Vec2, GameWind*) override { return false; }
    bool onClickMoved(PopupLayer*, Vec2, GameWind*) override { return false; }
    bool onClickEnd(PopupLayer*, Vec2, GameWind*) override {
        calls.push_back("end");
        return false;
    }
    // Only what the layer decided, without the selection traffic.
    Calls take(bool withActivity = false) {
        Calls out;
        // The exchange empties the member at once, so entries that the filter leaves out are gone
        // too and cannot turn up in a later take().
        for (auto& c : std::exchange(calls, {}))
            if (withActivity || (c.rfind("inactive", 0) != 0 && c.rfind("active", 0) != 0))
                out.push_back(c);
        return out;
    }
};

// Window 1000003 of the fixture shown by the director on a 1024 x 768 screen. Its hotspots:
// 3100001 (100..300 x 100..300, to pop-up 1100001, "door.wav"), 3100002 (200..400, no target,
// "knock.wav"), 3100003 (700..800 x 100..200, to base 1000004, "step.wav"), hot 3100004 and
// 3100005, and 3100006 (500..600 x 600..700; its second state leads to 1000004).
// Pop-up 1100001: a 400 x 300 picture (312..712 x 234..534 on screen) with hotspot 3100010 at
// 10..110 in the picture.
class PopupLayerTest : public ::testing::Test {
  protected:
    // The rules are staged before the swap because the window reports its creation to them.
    // Nothing is drained afterwards, so a test starts with the creation callbacks and the opening
    // sounds still logged.
    void SetUp() override {
        previous = testing_env::stageDirector(rules);
        director = GameDirector::getDirector();
        env.audio().clear();
        director->swapWind(wind(1000003));
        env.runFrames(1);
        base = director->getBaseLayer();
    }
    // Runs before the members are destroyed, so the director is unstaged while rules still exists.
    void TearDown() override { testing_env::unstageDirector(env, previous); }
    static GameWind* wind(int tag) { return GameLayerFactory::getFactory()->getGameWind(tag); }
    // Searches the current scene on every call and gives null when no pop-up is there. Tests call
    // it again after a closing tap, because a pointer kept from before would then refer to a freed
    // layer.
    PopupLayer* popup() {
        return dynamic_cast<PopupLayer*>(
            director->getScene()->getChildByTag(PopupLayer::kPopupTag));
    }
    // The clock moves first, which keeps successive taps at least a second apart.
    void tapAt(Vec2 p) {
        env.clock().advance(1.0);
        env.tap(p);
    }
    // Returns only started effects and music, with their arguments, but clears the whole audio
    // log, including entries such as "stopMusic" that it leaves out.
    Calls sounds() {
        Calls out;
        for (const auto& c : env.audio().calls())
            if (c.text().rfind("playEffect", 0) == 0 || c.text().rfind("playMusic", 0) == 0)
                out.push_back(c.text());
        env.audio().clear();
        return out;
    }
    std::string message() { return testing_env::lineSaidByTheStep(); }
    NPC* npc(int windTag, int tag) { return wind(windTag)->getNPC(tag); }

    // Declared before rules, so it is constructed first and destroyed last.
    testing_env::GameTestEnv env{"presentation"};
    RecordingRules rules;
    GameLogic* previous = nullptr;
    GameDirector* director = nullptr;
    // The layer of window 1000003 as SetUp found it. It is not refreshed, so it must not be used
    // once another window has replaced that one.
    PopupLayer* base = nullptr;
};

// Showing the window is itself the action under test, so this test reads the logs as SetUp left
// them.
TEST_F(PopupLayerTest, BuildsTheWindowStartsItsSoundAndTellsTheRules) {
    ASSERT_NE(base, nullptr);
    ASSERT_NE(base->getPopBase(), nullptr);
    EXPECT_EQ(base->getPopBase()->getParent(), base);
    // The picture is centred on the screen: 1024 / 2 = 512 and 768 / 2 = 384.
    EXPECT_EQ(base->getPopBase()->getPosition(), Vec2(512.f, 384.f));
    EXPECT_EQ(wind(1000003)->getRelativedBg(), base->getPopBase());
    NPC* first = npc(1000003, 3100001);
    ASSERT_NE(first->getRelativedSprite(), nullptr);
    // A base window hangs its hotspot sprites on the layer, whereas a pop-up hangs them on its
    // picture.
    EXPECT_EQ(first->getRelativedSprite()->getParent(), base);
    EXPECT_EQ(first->getRelativedSprite()->getZOrder(), 1);
    EXPECT_EQ(first->getCallBack(), base);
    EXPECT_EQ(director->getToolLayer()->getCallBack(), static_cast<ToolLayerCallBack*>(base));
    // Of two hot hotspots the later one's message shows.
    EXPECT_EQ(message(), "Welcome later.");
    EXPECT_EQ(rules.take(),
              (Calls{"created 3100001", "created 3100002", "created 3100003", "created 3100004",
                     "created 3100005", "created 3100006", "ready 1000003"}));
    // Copied by hand because sounds() would leave out "stopMusic", whose place in the order
    // matters here.
    const Calls audio = [&] {
        Calls out;
        for (const auto& c : env.audio().calls())
            out.push_back(c.text());
        return out;
    }();
    auto position = [&](const std::string& prefix) {
        for (std::size_t i = 0; i < audio.size(); ++i)
            if (audio[i].rfind(prefix, 0) == 0)
                return static_cast<int>(i);
        return -1;
    };
    // A missing entry has position -1, which would pass as "earlier" in the next comparison, so
    // "stopMusic" has to be found first.
    ASSERT_GE(position("stopMusic"), 0);
    EXPECT_LT(position("stopMusic"), position("playMusic(sounds/start.mp3"));
    EXPECT_GE(position("playEffect(sounds/open.wav"), 0);
}

TEST_F(PopupLayerTest, FirstListedOfOverlappingHotspotsWinsAndLeadsToItsPopUp) {
    rules.take();
    sounds();
    // The point lies in both 3100001 (100..300) and 3100002 (200..400), so only the order of the
    // list decides.
    tapAt({250.f, 250.f});
    EXPECT_TRUE(npc(1000003, 3100001)->isAct());
    EXPECT_FALSE(npc(1000003, 3100002)->isAct());
    EXPECT_EQ(message(), "A clock on the wall.");
    // The clicked sound plays once, before the pop-up starts its own; the base music goes on.
    EXPECT_EQ(sounds(),
              (Calls{"playEffect(sounds/door.wav,false)", "playEffect(sounds/clock.wav,false)"}));
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getGameWind()->getTag(), 1100001);
    EXPECT_EQ(popup()->getZOrder(), 1);
    // While the pop-up is open the base takes no touches, and the item bar reports to the pop-up
    // instead.
    EXPECT_FALSE(base->isTouchEnabled());
    EXPECT_EQ(director->getToolLayer()->getCallBack(), static_cast<ToolLayerCallBack*>(popup()));
    const Calls calls = rules.take();
    // Permission is asked after the tap callback and before the pop-up is built. "end" comes last
    // because the pop-up is built while the same tap is still being handled.
    const Calls expectedStart{"click",           "tapped 3100001", "canPop 1100001",
                              "created 3100010", "ready 1100001",  "end"};
    EXPECT_EQ(calls, expectedStart);
}

// A tap that leads elsewhere lights the hotspot while it leads there; once the close-up is
// closed, or when the player comes back through the door, it rests again.
TEST_F(PopupLayerTest, AHotspotThatLedElsewhereRestsAfterTheCloseUpOrTheDoor) {
    tapAt({250.f, 250.f});
    ASSERT_NE(popup(), nullptr);
    EXPECT_TRUE(npc(1000003, 3100001)->isAct());
    director->dissmissPop();
    // The flag has dropped as soon as the pop-up is dismissed, without a frame in between.
    EXPECT_FALSE(npc(1000003, 3100001)->isAct());

    tapAt({750.f, 150.f});  // the door to the hospital
    ASSERT_EQ(director->getCurrentBaseGameWindTag(), 1000004);
    director->swapWind(wind(1000003));
    EXPECT_FALSE(npc(1000003, 3100003)->isAct());
}

TEST_F(PopupLayerTest, TapOnEmptySpaceDeselectsEverythingAndPlaysNothing) {
    tapAt({250.f, 250.f});
    director->dissmissPop();
    sounds();
    rules.take();
    // The point misses the hotspots: 3100002, for example, ends at 400 in both directions, and
    // 3100006 starts at a height of 600.
    tapAt({500.f, 450.f});
    for (NPC* each : wind(1000003)->getNPCs())
        EXPECT_FALSE(each->isAct()) << each->getTag();
    EXPECT_EQ(sounds(), Calls{});
    EXPECT_EQ(rules.take(), (Calls{"click", "end"}));
}

TEST_F(PopupLayerTest, PropOverAHotspotIsPickedUpInsteadOfSelectingIt) {
    ASSERT_NE(base->simpleCreateProps_Res(Props_Key, "prop_pic.png", base, {250.f, 250.f}, 5),
              nullptr);
    rules.take();
    tapAt({250.f, 250.f});
    EXPECT_FALSE(npc(1000003, 3100001)->isAct());
    EXPECT_TRUE(director->getToolLayer()->isPropsPickedUp(Props_Key));
    // Activity entries are included here, so the exact list also proves that the hotspot was not
    // lit even briefly.
    EXPECT_EQ(rules.take(true), (Calls{"click", "gotProps 1000003 6", "end"}));
}

TEST_F(PopupLayerTest, ConsumedClickSelectsNothingButTheMarkerStillShows) {
    rules.consumeClick = true;
    rules.take();
    tapAt({250.f, 250.f});
    EXPECT_FALSE(npc(1000003, 3100001)->isAct());
    EXPECT_EQ(rules.take(), (Calls{"click", "end"}));
    // The marker follows the touch itself and does not depend on what the rules answer.
    EXPECT_EQ(director->getClickMarker()->getOpacity(), 255);
    EXPECT_EQ(director->getClickMarker()->getPosition(), Vec2(250.f, 250.f));
}

TEST_F(PopupLayerTest, RefusedSwapKeepsThePlayerHereWithMessageAndSound) {
    rules.allowSwap = false;
    GameScene* before = director->getScene();
    sounds();
    tapAt({750.f, 150.f});
    // Message and sound belong to the tap on the hotspot, so they appear although the swap is
    // refused.
    EXPECT_EQ(message(), "To the hospital.");
    EXPECT_EQ(sounds(), (Calls{"playEffect(sounds/step.wav,false)"}));
    EXPECT_EQ(director->getScene(), before);

    // The same hotspot is tapped again: an earlier refusal must not keep it from leading on.
    rules.allowSwap = true;
    tapAt({750.f, 150.f});
    env.runFrames(1);
    EXPECT_NE(director->getScene(), before);
    EXPECT_EQ(director->getCurrentBaseGameWindTag(), 1000004);
    EXPECT_EQ(env.director().getRunningScene(), director->getScene());
}

TEST_F(PopupLayerTest, TargetAndSoundComeFromTheStateTheRulesLeftBehind) {
    sounds();
    tapAt({550.f, 650.f});
    // The rules moved the hotspot to its second state, which leads to window 1000004.
    EXPECT_EQ(npc(1000003, 3100006)->getCurrentState()->getTag(), 5100007);
    // The effect belongs to the hotspot's second state and the music to window 1000004, which is
    // entered during the same tap.
    EXPECT_EQ(sounds(),
              (Calls{"playEffect(sounds/two.wav,false)", "playMusic(sounds/hospital.mp3,true)"}));
    const Calls calls = rules.take();
    // Only the presence of the question is checked, since the new window adds its own entries to
    // the same list.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "canSwap 1000004"), calls.end());
    env.runFrames(1);
    EXPECT_EQ(director->getCurrentBaseGameWindTag(), 1000004);
}

TEST_F(PopupLayerTest, PopUpClosesOnAnOutsideTapButNotOnABarItem) {
    tapAt({250.f, 250.f});
    ASSERT_NE(popup(), nullptr);
    ToolLayer* bar = director->getToolLayer();
    bar->addOne(ToolItem::createItem(Props_Wanglaoji_Smk));
    bar->show(false);
    env.runFor(1.f);
    // At x = 25 the tap is left of the picture, which starts at 312, so only the bar item keeps
    // the pop-up from closing.
    tapAt({25.f, 50.f});  // the item, outside the pop-up picture
    ASSERT_NE(popup(), nullptr);

    // Counted while the pop-up is open, so a lower number afterwards shows that objects were freed
    // and not merely taken out of the scene.
    const long before = engine::Ref::liveCount();
    tapAt({100.f, 600.f});  // outside the picture: the pop-up removes itself mid-touch
    env.runFrames(2);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_LT(engine::Ref::liveCount(), before);
    EXPECT_TRUE(base->isTouchEnabled());
    EXPECT_EQ(bar->getCallBack(), static_cast<ToolLayerCallBack*>(base));
    // The pop-up's hotspot no longer points at the freed layer.
    EXPECT_EQ(npc(1100001, 3100010)->getCallBack(), nullptr);
    EXPECT_EQ(npc(1100001, 3100010)->getRelativedSprite(), nullptr);
}

TEST_F(PopupLayerTest, OutsideTapWhereThePopUpWasOpenedClosesItForGood) {
    tapAt({250.f, 250.f});  // hotspot 3100001 opens pop-up 1100001
    ASSERT_NE(popup(), nullptr);
    rules.take();
    sounds();
    // The same place lies outside the pop-up's picture; the base layer takes touch back in the
    // middle of this tap and must not treat its release as a second tap on the hotspot.
    tapAt({250.f, 250.f});
    EXPECT_EQ(director->getClickMarker()->getOpacity(), 255);
    env.runFrames(2);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(base->isTouchEnabled());
    EXPECT_EQ(sounds(), Calls{});
    // A "click" or "tapped 3100001" here would mean that the base layer took the release as a tap
    // of its own.
    EXPECT_EQ(rules.take(), (Calls{"end"}));
    // A later tap there opens it again.
    tapAt({250.f, 250.f});
    EXPECT_NE(popup(), nullptr);
}

TEST_F(PopupLayerTest, PopUpHotspotsLiveInThePicturesOwnSpace) {
    tapAt({250.f, 250.f});
    PopupLayer* pop = popup();
    ASSERT_NE(pop, nullptr);
    NPC* face = npc(1100001, 3100010);
    EXPECT_EQ(face->getRelativedSprite()->getParent(), pop->getPopBase());
    // The picture's corner is at (312, 234) on screen, so this point is (10, 10) in the picture,
    // where the hotspot's range begins.
    EXPECT_EQ(pop->pickNPC({322.f, 244.f}), face);
    // Read as picture coordinates, (30, 30) would hit the hotspot. Null shows that the point is
    // converted from the screen first.
    EXPECT_EQ(pop->pickNPC({30.f, 30.f}), nullptr);
    // The overlay lies behind the picture and covers the whole width.
    bool overlayFound = false;
    // The overlay is recognised by its order of -1. Without the flag the test would pass when no
    // child has that order, because the size check would never run.
    for (engine::Node* child : pop->getChildren())
        if (child->getZOrder() == -1) {
            overlayFound = true;
            EXPECT_EQ(child->getContentSize(), engine::Size(1500.f, 768.f));
        }
    EXPECT_TRUE(overlayFound);
    sounds();
    // In the picture this is (38, 66), inside the hotspot. A tap on the picture also leaves the
    // pop-up open.
    tapAt({350.f, 300.f});
    EXPECT_TRUE(face->isAct());
    EXPECT_EQ(message(), "The clock face.");
    EXPECT_EQ(sounds(), (Calls{"playEffect(sounds/tick.wav,false)"}));
    EXPECT_NE(popup(), nullptr);
}

TEST_F(PopupLayerTest, TouchesWaitWhileTheItemDetailShowsButTheMarkerDoesNot) {
    ToolLayer* bar = director->getToolLayer();
    ToolItem* item = ToolItem::createItem(Props_Wanglaoji_Smk);
    bar->addOne(item);
    bar->showItemDetail(item, false);
    rules.take();
    director->getCommunicateLayer()->setText("detail text", false, false);
    tapAt({750.f, 150.f});
    EXPECT_FALSE(npc(1000003, 3100003)->isAct());
    // Even "click" is missing, so the touch is held back before the rules hear of it.
    EXPECT_EQ(rules.take(), Calls{});
    EXPECT_EQ(director->getClickMarker()->getOpacity(), 255);
    EXPECT_EQ(director->getClickMarker()->getPosition(), Vec2(750.f, 150.f));
}

TEST_F(PopupLayerTest, ItemDroppedOnAHotspotGoesToTheRules) {
    // Holds the item for the whole test, since no bar owns it here.
    engine::RefPtr<ToolItem> item(ToolItem::createItem(Props_Key));
    rules.take();
    // The rules would refuse the drop at this point anyway, so the result alone does not show that
    // they were not asked. The single "itemOn" entry below does.
    EXPECT_FALSE(base->dragedToMe({500.f, 450.f}, item.get()));
    rules.consumeDrop = true;
    EXPECT_TRUE(base->dragedToMe({750.f, 150.f}, item.get()));
    EXPECT_TRUE(npc(1000003, 3100003)->isAct());
    EXPECT_EQ(rules.take(), (Calls{"itemOn 3100003"}));
    base->clickedItem(item.get());
    base->toolItemDoubleClicked(item.get());
    base->toolItemClickedToUse(item.get());
    base->dragedItemToItem(item.get(), item.get());
    EXPECT_EQ(rules.take(), (Calls{"itemClick", "itemDouble", "itemUse", "itemOnItem"}));
}

TEST_F(PopupLayerTest, ReplacedLayerDetachesItsHotspotsSoLaterChangesReachNobody) {
    // The hotspot belongs to the window data and outlives the layer, so pointers left in it would
    // dangle after the swap.
    NPC* door = npc(1000003, 3100001);
    director->swapWind(wind(1000004));
    env.runFrames(2);
    EXPECT_EQ(door->getCallBack(), nullptr);
    EXPECT_EQ(door->getRelativedSprite(), nullptr);
    EXPECT_EQ(wind(1000003)->getRelativedBg(), nullptr);
    rules.take();
    door->nextState(true);  // a notified change of an off-screen hotspot
    door->setAct(true);
    // Activity is included because setAct(true) would otherwise be filtered out and the check
    // would prove less.
    EXPECT_EQ(rules.take(true), Calls{});
}

TEST_F(PopupLayerTest, InvalidWindowIsShownLikeABaseWindow) {
    // The state, the hotspot and the window live on the stack and outlast the layer in the inner
    // block, so the hotspot can be examined after the layer is gone.
    NPC_State state("odd", nullptr);
    NPC spot(&state, engine::Rect(0.f, 0.f, 50.f, 50.f), Vec2(25.f, 25.f), 3199999, 0, false);
    spot.init();
    GameWind odd("bg_pop.png", &spot, New_Invalid, 1199999);
    {
        engine::RefPtr<PopupLayer> layer(new PopupLayer(&odd));
        // The new layer starts with one reference and the RefPtr adds a second. Dropping the first
        // leaves the RefPtr as sole owner, so the end of the block destroys the layer.
        layer->release();
        ASSERT_NE(spot.getRelativedSprite(), nullptr);
        EXPECT_EQ(spot.getRelativedSprite()->getParent(), layer.get());
        EXPECT_EQ(layer->pickNPC({10.f, 10.f}), &spot);
        EXPECT_TRUE(env.log().contains("window 1199999 has no valid type"));
    }
    EXPECT_EQ(spot.getCallBack(), nullptr);
    EXPECT_EQ(spot.getRelativedSprite(), nullptr);
}

}  // namespace
