// Window-ready placements, hotspot rules, taps, the exit rule, prop-got rules and the rating
// request, driven through window layers shown by the director.

#include "KroAlert.h"
#include "engine/menu.h"
#include "test_game_logic_fixture.h"

namespace {

using namespace rules_test;
using engine::Vec2;

// Taps are given as points of the window and turned into screen points by onScreen, so a test does
// not depend on where the layer stands on the screen.
const Vec2 kHotspotCentre{200.f, 200.f};
// The second hotspot of windows that hold two: the nurse in 1000004, the boy in 1000005 and the
// valve in 1100010 are tapped here.
const Vec2 kRightHotspotCentre{500.f, 200.f};

// ---------------------------------------------------------------- window-ready placements

struct PlacementCase {
    // Becomes the suffix of the generated test name, so it must be unique within its table and
    // consist of letters, digits and underscores.
    const char* name;
    int windTag;
    PropsType kind;
    // Measured in the background's own coordinates, because the prop is a child of getPopBase().
    Vec2 point;
};

// RulesTest already is a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class PlacementTest : public RulesTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, PropLiesOnTheBackgroundUntilItsKindWasEverHeld) {
    const PlacementCase& c = GetParam();
    PopupLayer* layer = show(c.windTag);
    engine::Sprite* prop = layer->getCreatedProps(c.kind);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->getParent(), layer->getPopBase());
    EXPECT_EQ(prop->getPosition(), c.point);
    EXPECT_EQ(prop->getZOrder(), 0);

    // Giving the kind and taking it away again leaves none in the bar but a record that it was
    // once held. The second show must go by that record: going by the present count, it would lay
    // the prop out again.
    give(c.kind);
    removeOneFromBar(c.kind);
    layer = show(c.windTag);
    EXPECT_EQ(layer->getCreatedProps(c.kind), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PlacementTest,
    ::testing::Values(PlacementCase{"pillow_mask", 1100002, Props_Mask, {370.f, 277.f}},
                      PlacementCase{"trousers_mask", 1100004, Props_Mask_KuZi, {360.f, 329.f}},
                      PlacementCase{"bin_note", 1100009, Props_RMB_10, {408.f, 392.f}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) {
        return std::string(info.param.name);
    });

using WindowRulesTest = RulesTest;

// 1100005 belongs in this list because its drawer starts shut; its props need the drawer open and
// selected. The tag is put in the failure text since one loop serves four windows.
TEST_F(WindowRulesTest, OtherWindowsGetNoProps) {
    for (int tag : {1000003, 1000005, 1100001, 1100005}) {
        PopupLayer* layer = show(tag);
        EXPECT_TRUE(layer->getPickableItems().empty()) << "window " << tag;
    }
}

// ---------------------------------------------------------------- drawer and clock props

TEST_F(WindowRulesTest, DrawerShowsCanAndScrewdriverOnlyWhileOpenAndSelected) {
    PopupLayer* layer = show(1100005);
    // Worked out once and used for both taps on the drawer, which is possible because the same
    // layer stays on screen throughout.
    const Vec2 drawer = onScreen(layer, kHotspotCentre);
    layer->kroClick(drawer);  // opens it: selected and in state 5000001
    EXPECT_EQ(stateOf(1100005, 3000003), 5000001);
    EXPECT_EQ(message(), msgOf(7000501));  // the layer's message of the state tapped
    ASSERT_TRUE(placed(layer, Props_Wanglaoji));
    ASSERT_TRUE(placed(layer, Props_Screwdriver));
    EXPECT_EQ(layer->getCreatedProps(Props_Wanglaoji)->getPosition(), Vec2(282.f, 339.f));
    EXPECT_EQ(layer->getCreatedProps(Props_Screwdriver)->getPosition(), Vec2(382.f, 289.f));

    layer->kroClick(onScreen(layer, {650.f, 500.f}));  // nothing there: the drawer is deselected
    // Deselecting leaves the drawer in state 5000001, so this step shows that being open is not
    // enough: the props go as soon as isAct() is false.
    EXPECT_FALSE(npc(1100005, 3000003)->isAct());
    EXPECT_TRUE(layer->getPickableItems().empty());

    // A tap on a drawer that is open but deselected selects it without moving its state on. If it
    // advanced as well, the state would no longer be 5000001 and the props would stay hidden.
    layer->kroClick(drawer);  // selected again, still open
    EXPECT_EQ(stateOf(1100005, 3000003), 5000001);
    EXPECT_TRUE(placed(layer, Props_Wanglaoji));
}

TEST_F(WindowRulesTest, DrawerBuiltOpenAndSelectedShowsOnlyWhatWasNeverTaken) {
    // State and selection are set in the registry before the window is shown, so the props must
    // come from building the layer, with no tap to trigger them.
    setState(1100005, 3000003, 5000001);
    npc(1100005, 3000003)->setAct(true);
    give(Props_Wanglaoji);
    PopupLayer* layer = show(1100005);
    EXPECT_FALSE(placed(layer, Props_Wanglaoji));
    EXPECT_TRUE(placed(layer, Props_Screwdriver));

    // The change is made to the registry's hotspot and read at the next show, hence the second
    // call of show().
    npc(1100005, 3000003)->setAct(false);
    layer = show(1100005);
    EXPECT_TRUE(layer->getPickableItems().empty());
}

TEST_F(WindowRulesTest, OpenClockShowsTheNoteAndTakingItEmptiesTheClock) {
    setState(1100003, 3000004, 5000025);
    PopupLayer* layer = show(1100003);
    engine::Sprite* note = layer->getCreatedProps(Props_RMB_5);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getPosition(), Vec2(237.f, 421.f));
    // The tap lands on the note's own position and sets off a chain: the note goes into the bar,
    // and getting that kind in this window moves the clock from 5000025 to 7000301.
    layer->kroClick(onScreen(layer, {237.f, 421.f}));
    EXPECT_TRUE(bar()->isPropsPickedUp(Props_RMB_5));
    EXPECT_EQ(stateOf(1100003, 3000004), 7000301);
}

// ---------------------------------------------------------------- taps

struct TapCase {
    const char* name;
    int windTag;
    int npcTag;
    int state;
    int stateAfter;
    // The whole text expected in the message bar after the tap, which may belong to the state
    // before it or to the state after it.
    std::string message;
};

class TapTest : public RulesTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapTest, TapAdvancesAndShowsAsTheRuleSays) {
    const TapCase& c = GetParam();
    setState(c.windTag, c.npcTag, c.state);
    PopupLayer* layer = show(c.windTag);
    // The two right-hand hotspots that appear in the table; a new row for another one must be
    // added here, or the tap would land on its neighbour at the left point.
    const bool right = c.npcTag == 4100010 || c.npcTag == 4100011;
    layer->kroClick(onScreen(layer, right ? kRightHotspotCentre : kHotspotCentre));
    EXPECT_EQ(stateOf(c.windTag, c.npcTag), c.stateAfter);
    EXPECT_EQ(message(), c.message);
}

// The message column tells two kinds of rule apart. Drawer and sash show the text of the state
// they were tapped in: 7000801 becomes 5000023 but msgOf(7000801) is shown. People show the text
// of the state they reach: the clerk goes from 6000001 to 5000009 and says msgOf(5000009). Rows
// with equal states pin hotspots that a tap leaves where they are, such as the last hint 7100093,
// which does not wrap round to the first.
INSTANTIATE_TEST_SUITE_P(
    Hotspots, TapTest,
    ::testing::Values(
        TapCase{"drawer_opens_silently", 1100005, 3000003, 7000501, 5000001, msgOf(7000501)},
        TapCase{"sash_opens", 1100008, 3000006, 7000801, 5000023, msgOf(7000801)},
        TapCase{"sash_wraps_to_shut", 1100008, 3000006, 5000023, 7000801, msgOf(5000023)},
        TapCase{"clerk_wakes", 1000005, 4000001, 6000001, 5000009, msgOf(5000009)},
        TapCase{"clerk_asking_stays", 1000005, 4000001, 5000009, 5000009, msgOf(5000009)},
        TapCase{"worker_wakes", 1000011, 4000002, 6000001, 5000019, msgOf(5000019)},
        TapCase{"lady_wakes", 1000006, 4000003, 6000001, 5000015, msgOf(5000015)},
        TapCase{"cubicle_answers", 1000008, 4000004, 6000001, 5000007, msgOf(5000007)},
        TapCase{"cubicle_waiting_stays", 1000008, 4000004, 5000007, 5000007, msgOf(5000007)},
        TapCase{"doctor_busy", 1000007, 4000005, 6000001, 5000005, msgOf(5000005)},
        TapCase{"doctor_registered", 1000007, 4000005, 6000002, 5000006, msgOf(5000006)},
        TapCase{"doctor_register_first_stays", 1000007, 4000005, 5000005, 5000005, msgOf(5000005)},
        TapCase{"patient_hint", 1000004, 4100009, 7100091, 7100092, msgOf(7100092)},
        TapCase{"patient_last_hint_stays", 1000004, 4100009, 7100093, 7100093, msgOf(7100093)},
        TapCase{"nurse_hint", 1000004, 4100010, 7100101, 7100102, msgOf(7100102)},
        TapCase{"boy_hint", 1000005, 4100011, 7100112, 7100113, msgOf(7100113)},
        TapCase{"unnamed_hotspot", 1100002, 2000201, 7000201, 7000201, msgOf(7000201)}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

using TapRulesTest = RulesTest;

TEST_F(TapRulesTest, OpenSashPutsTheKeyOnTheLedgeUntilTheKeyWasTaken) {
    PopupLayer* layer = show(1100008);
    // The sash has two states, so the three taps at this point open it, shut it and open it again,
    // all on one layer.
    const Vec2 sash = onScreen(layer, kHotspotCentre);
    layer->kroClick(sash);
    ASSERT_TRUE(placed(layer, Props_Key));
    EXPECT_EQ(layer->getCreatedProps(Props_Key)->getPosition(), Vec2(448.f, 68.f));
    layer->kroClick(sash);  // shut again: the key goes
    EXPECT_FALSE(placed(layer, Props_Key));

    // Given while the sash is shut, so the next opening has to look at what was held before and
    // leave the ledge empty, though the state is the same 5000023 that showed the key the first
    // time.
    give(Props_Key);
    layer->kroClick(sash);
    EXPECT_EQ(stateOf(1100008, 3000006), 5000023);
    EXPECT_FALSE(placed(layer, Props_Key));
}

TEST_F(TapRulesTest, ValveSwitchesTheTapBothWays) {
    PopupLayer* layer = show(1100010);
    // The valve is what gets tapped, but the state and the message checked are those of the tap,
    // hotspot 4000008 in the same window. It starts at 5000012, goes to 5000011 and comes back.
    const Vec2 valve = onScreen(layer, kRightHotspotCentre);
    layer->kroClick(valve);
    EXPECT_EQ(stateOf(1100010, 4000008), 5000011);
    EXPECT_EQ(message(), msgOf(5000011));
    layer->kroClick(valve);
    EXPECT_EQ(stateOf(1100010, 4000008), 5000012);
    EXPECT_EQ(message(), msgOf(5000012));
}

TEST_F(TapRulesTest, ValveWithoutATapInItsWindowIsLoggedAndChangesNothing) {
    // State, hotspot and window are built by hand in this order because each one takes a pointer
    // to the one before it, which has to outlive it.
    NPC_State valveState("the valve", nullptr);
    valveState.setTag(7001001);
    NPC valve(&valveState, engine::Rect(0.f, 0.f, 10.f, 10.f), Vec2(), 4000009, 0, false);
    // Carries the tag of the real window 1100010 but holds the valve alone. The rule must look for
    // the tap in the window it was handed; looking it up by tag would find the registry's complete
    // window.
    GameWind pipe("", &valve, New_Pop, 1100010);
    // Puts a mark in the message bar that reads back as "-", so the check below can tell "no
    // message was shown" from a text left by an earlier step.
    testing_env::markMessageBar();
    logic()->onClickNPC_Business(nullptr, &pipe, &valve);
    EXPECT_TRUE(env.log().contains("hotspot 4000008 not found in window 1100010"));
    EXPECT_EQ(message(), "-");
    EXPECT_EQ(stateOf(1100010, 4000008), 5000012);  // the registry's tap is not touched
}

// ---------------------------------------------------------------- the exit

struct ExitCase {
    const char* name;
    int masksWorn;
    // Whether the five note was ever in the bar. It need not be there any more when the player
    // reaches the guard.
    bool fareEverHeld;
    // True when the tap leads on to the ending window 1000009, false when the player stays at the
    // gate.
    bool answer;
    int guardState;
};

class ExitTest : public RulesTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, GuardWantsTwoMasksAndTheFare) {
    const ExitCase& c = GetParam();
    // The number of masks worn is kept by GameLogic and not by the bar, so it is set directly
    // without using up any mask.
    GameLogic::setUsedMaskNum(c.masksWorn);
    if (c.fareEverHeld)
        removeOneFromBar(give(Props_RMB_5)->getType());  // spent since
    PopupLayer* layer = show(1000010);
    layer->kroClick(onScreen(layer, kHotspotCentre));
    // The director changes windows while frames run, so the window tag is read after them; for a
    // refusal this also shows that no change was still waiting.
    env.runFrames(2);
    EXPECT_EQ(stateOf(1000010, 4100001), c.guardState);
    EXPECT_EQ(message(), msgOf(c.guardState));
    EXPECT_EQ(director()->getCurrentBaseGameWindTag(), c.answer ? 1000009 : 1000010);
    EXPECT_TRUE(env.log().contains("GameLogic::canSwapScene"));
}

// Each refusal has one cause: the mask rows have the fare and get 5000028, the fare row has two
// masks and gets 5000029. The row with three masks shows that two is a minimum and not an exact
// count.
INSTANTIATE_TEST_SUITE_P(Answers, ExitTest,
                         ::testing::Values(ExitCase{"no_mask", 0, true, false, 5000028},
                                           ExitCase{"one_mask", 1, true, false, 5000028},
                                           ExitCase{"no_fare", 2, false, false, 5000029},
                                           ExitCase{"through", 2, true, true, 5000027},
                                           ExitCase{"more_masks", 3, true, true, 5000027}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TapRulesTest, TheGateLetsNobodyBackIntoTheHall) {
    // Nothing leads to the gate from inside, so a player who walked back in could never leave.
    NPC_State backState("back to the hall", nullptr);
    backState.setTag(7020028);
    // A hand-made way back, asked about directly through canSwapScene; the destination is the
    // registry's real hall, so the refusal depends on the gate being the window left.
    NPC back(&backState, engine::Rect(0.f, 0.f, 10.f, 10.f), Vec2(), 2001001, 0, false);
    GameWind gate("", &back, New_Base, 1000010);
    testing_env::markMessageBar();
    EXPECT_FALSE(logic()->canSwapScene(nullptr, &gate, wind(1000004), &back));
    EXPECT_EQ(message(), "string noWayBack");
}

TEST_F(TapRulesTest, EveryOtherHotspotMayLeaveAndPopUpsAlwaysOpen) {
    show(1000004);
    GameWind* hall = wind(1000004);
    NPC* patient = npc(1000004, 4100009);
    EXPECT_TRUE(logic()->canSwapScene(nullptr, hall, wind(1000003), patient));
    EXPECT_TRUE(logic()->canPopUpWind(nullptr, hall, wind(1100001), patient));
    EXPECT_TRUE(env.log().contains("GameLogic::canPopUpWind"));
    // Being asked twice has not moved the patient on: both questions only answer, and his hint
    // state is still the one the window started with.
    EXPECT_EQ(stateOf(1000004, 4100009), 7100091);
}

// ---------------------------------------------------------------- props got

struct PropGotCase {
    const char* name;
    int windTag;
    PropsType kind;
    // The hotspot expected to react, looked up in windTag's window.
    int npcTag;
    int stateBefore;
    int stateAfter;
};

class PropGotTest : public RulesTest, public ::testing::WithParamInterface<PropGotCase> {};

TEST_P(PropGotTest, GettingTheKindAdvancesItsHotspotInThatWindowOnly) {
    const PropGotCase& c = GetParam();
    setState(c.windTag, c.npcTag, c.stateBefore);
    PopupLayer* layer = show(c.windTag);
    // Without a window the rule does nothing.
    logic()->addOneToToolLayer(nullptr, nullptr, ToolItem::createItem(c.kind));
    // The same kind is handed over twice. The first call has neither layer nor window and must
    // leave the state alone, so the change after the second call can be put down to the window
    // passed with it.
    EXPECT_EQ(stateOf(c.windTag, c.npcTag), c.stateBefore);
    logic()->addOneToToolLayer(layer, layer->getGameWind(), ToolItem::createItem(c.kind));
    EXPECT_EQ(stateOf(c.windTag, c.npcTag), c.stateAfter);
}

// Two rows expect no change. The pillow mask is a different kind from Props_Mask_KuZi, so it does
// not empty the trousers; the lighter advances 4000003 in 1000006 but leaves the worker in 1000011
// at 5000019.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PropGotTest,
    ::testing::Values(
        PropGotCase{"trouser_mask", 1100004, Props_Mask_KuZi, 3000005, 7000401, 7000402},
        PropGotCase{"pillow_mask_advances_nothing", 1100004, Props_Mask, 3000005, 7000401, 7000401},
        PropGotCase{"note", 1100003, Props_RMB_5, 3000004, 5000025, 7000301},
        PropGotCase{"lighter", 1000006, Props_Lighter, 4000003, 5000018, 7000601},
        PropGotCase{"paper", 1100007, Props_Paper, 4000007, 7000721, 7000722},
        PropGotCase{"remedy", 1000007, Props_Banlangen, 4000005, 7000711, 7000712},
        PropGotCase{"chicken", 1000011, Props_Chicken, 4000002, 5000022, 7001101},
        PropGotCase{"kind_of_another_window", 1000011, Props_Lighter, 4000002, 5000019, 5000019}),
    [](const ::testing::TestParamInfo<PropGotCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the rating request

class RatingTest : public RulesTest {
  protected:
    void SetUp() override {
        // The base fixture goes first, so that its own set-up cannot replace the bridge and the
        // rating wish made here.
        RulesTest::SetUp();
        PlatformBridge::setCurrent(&urls);
        GameInforEditer::getGameInfor()->setNeedComment(true, "https://rate.example/embervale");
    }
    void TearDown() override {
        // PlatformBridge holds a plain pointer to a member of this fixture, so it is cleared
        // before the fixture goes away.
        PlatformBridge::setCurrent(nullptr);
        RulesTest::TearDown();
    }
    // The alert on the ending window's layer, or null.
    static KroAlert* alertOn(PopupLayer* layer) {
        // Looks at direct children alone, so the request must hang on the layer itself to be
        // found.
        for (engine::Node* child : layer->getChildren())
            if (auto* alert = dynamic_cast<KroAlert*>(child))
                return alert;
        return nullptr;
    }
    static engine::MenuItem* button(KroAlert* alert, int tag) {
        // Null when no child has the tag or when the child is not a menu item.
        return dynamic_cast<engine::MenuItem*>(alert->getMenu()->getChildByTag(tag));
    }

    UrlRecorder urls;
};

TEST_F(RatingTest, EndingShowsTheRequestOnlyWhenARatingIsWanted) {
    // Overrides the wish made in SetUp, so the first ending is shown with no rating wanted.
    GameInforEditer::getGameInfor()->setNeedComment(false, "");
    EXPECT_EQ(alertOn(show(1000009)), nullptr);
    GameInforEditer::getGameInfor()->setNeedComment(true, "https://rate.example/embervale");
    PopupLayer* layer = show(1000009);
    KroAlert* alert = alertOn(layer);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getZOrder(), GameLogic::kRateAlertZOrder);
    EXPECT_EQ(logic()->getRatingAlert(), alert);
    EXPECT_EQ(alert->getContainer()->getPosition(), Vec2(512.f, 384.f));
    engine::MenuItem* yes = button(alert, GameLogic::kRateYesTag);
    engine::MenuItem* never = button(alert, GameLogic::kRateNeverTag);
    engine::MenuItem* off = button(alert, GameLogic::kRateOffTag);
    // Fatal, because all three pointers are used below.
    ASSERT_TRUE(yes && never && off);
    EXPECT_EQ(yes->getPosition(), Vec2(108.f, 72.f));
    EXPECT_EQ(never->getPosition(), Vec2(342.f, 72.f));
    // The third button is in the menu but neither visible nor enabled, so a player cannot press it
    // by accident, while its tag still works in the handler.
    EXPECT_FALSE(off->isVisible());
    EXPECT_FALSE(off->isEnabled());
    EXPECT_EQ(alert->getMenu()->getChildrenCount(), 3u);
}

TEST_F(RatingTest, YesOpensTheCommentPageAndClosesTheRequest) {
    PopupLayer* layer = show(1000009);
    KroAlert* alert = alertOn(layer);
    ASSERT_NE(alert, nullptr);
    // The handler is called with the button as its sender and reads the choice from it, so no tap
    // has to be aimed at the alert.
    logic()->alertItemCliked(button(alert, GameLogic::kRateYesTag));
    EXPECT_EQ(urls.opened, std::vector<std::string>{"https://rate.example/embervale"});
    EXPECT_EQ(alertOn(layer), nullptr);
    // The rules keep their own pointer to the alert; it must be cleared along with the node or it
    // would point at a removed alert.
    EXPECT_EQ(logic()->getRatingAlert(), nullptr);
}

TEST_F(RatingTest, NeverClosesItButItComesBackAtTheNextEnding) {
    PopupLayer* layer = show(1000009);
    logic()->alertItemCliked(button(alertOn(layer), GameLogic::kRateNeverTag));
    EXPECT_EQ(alertOn(layer), nullptr);
    EXPECT_TRUE(urls.opened.empty());
    // The wish for a rating is left standing, and that is what brings the request back at the next
    // ending.
    EXPECT_TRUE(GameInforEditer::getGameInfor()->needComments());
    EXPECT_NE(alertOn(show(1000009)), nullptr);
}

TEST_F(RatingTest, HiddenButtonTurnsTheRequestOffForGood) {
    PopupLayer* layer = show(1000009);
    logic()->alertItemCliked(button(alertOn(layer), GameLogic::kRateOffTag));
    EXPECT_EQ(alertOn(layer), nullptr);
    // Unlike the "never" button, this one clears the wish itself, so the next ending has nothing
    // to ask.
    EXPECT_FALSE(GameInforEditer::getGameInfor()->needComments());
    EXPECT_TRUE(urls.opened.empty());
    EXPECT_EQ(alertOn(show(1000009)), nullptr);
}

TEST_F(RatingTest, NoSenderChangesNothing) {
    PopupLayer* layer = show(1000009);
    // With no sender there is no choice to read, so the request stays open instead of being closed
    // as if answered.
    logic()->alertItemCliked(nullptr);
    EXPECT_NE(alertOn(layer), nullptr);
}

}  // namespace
