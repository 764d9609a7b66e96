// Items dropped on hotspots, used from the item detail and combined with each other.

#include "common/case_names.h"
#include "test_game_logic_fixture.h"

namespace {

using namespace rules_test;
using engine::Vec2;

// An int and not a PropsType, since DropCase::given is an int; it is cast to PropsType only after
// it has been found to differ from this value.
constexpr int kNone = kPropsTypeNone;
const Vec2 kHotspotCentre{200.f, 200.f};  // of every rule hotspot but the locker's
// The hotspot 4000007 lies here, so a drop on kHotspotCentre would not test it. Both points are on
// the window's background and go through onScreen() before they reach the layer.
const Vec2 kCabinetTileCentre{246.f, 289.f};

// One drop from start to end: the window and hotspot, the state it starts in, the item, and all
// that must hold afterwards. In clerk_fee the hotspot starts in 5000009, takes Props_RMB_5,
// answers true, shows the text of 5000010 and ends in 7000511 with the note gone from the bar.
struct DropCase {
    const char* name;
    int windTag;
    int npcTag;
    int state;  // set silently before the window is shown
    PropsType item;
    // What dragedToMe() returns. False does not mean that nothing happened: worker_light answers
    // false, yet shows a message and moves the hotspot from 5000019 to 5000021.
    bool answer;
    std::string message;  // "-" when the rule shows nothing
    // Given apart from the message, because the state reached can lie beyond the one whose text is
    // shown: lady_last_ring shows the text of 5000018 and ends in 7000601.
    int stateAfter;
    // In the rows below this is the opposite of answer: an item that is accepted leaves the bar,
    // one that is not stays.
    bool itemKept;
    int given;  // the kind that enters the bar, or kNone
};

class DropTest : public RulesTest, public ::testing::WithParamInterface<DropCase> {};

// Plays one row: state, window, item, drop. Answer, message and state are read straight after the
// drop and so must hold once dragedToMe() returns, while the contents of the bar are read only
// after settle().
TEST_P(DropTest, AnswersShowsAndChangesAsTheRuleSays) {
    const DropCase& c = GetParam();
    setState(c.windTag, c.npcTag, c.state);
    PopupLayer* layer = show(c.windTag);
    ASSERT_NE(layer, nullptr);
    ToolItem* item = give(c.item);
    // The extra reference keeps the item alive once the bar lets go of it. The contains() check
    // further down then looks for this very object and not for a new one that was given the same
    // address.
    engine::RefPtr<ToolItem> keep(item);
    // Marked after give(), so that nothing shown before the drop can pass for the rule's answer.
    // When the drop shows nothing, message() still reads the marker, which is the "-" of the
    // table.
    testing_env::markMessageBar();

    const Vec2 centre = c.npcTag == 4000007 ? kCabinetTileCentre : kHotspotCentre;
    EXPECT_EQ(layer->dragedToMe(onScreen(layer, centre), item), c.answer);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(stateOf(c.windTag, c.npcTag), c.stateAfter);
    settle();
    // Whatever it answered, the hotspot stays in sight with its state's picture.
    if (engine::Sprite* sprite = npc(c.windTag, c.npcTag)->getRelativedSprite()) {
        EXPECT_EQ(sprite->getOpacity(), 255);
    }
    EXPECT_EQ(bar()->getPackageItems().contains(item), c.itemKept);
    if (c.given != kNone) {
        EXPECT_EQ(carried(static_cast<PropsType>(c.given)), 1);
    }
    // Counts the kind, not the object: one if the dropped item stays, one more if the rule hands
    // out the same kind. worker_sells drops Props_RMB_10 and gets Props_Chicken, which makes 0 +
    // 0; a refused item makes 1 + 0.
    const int expectedCount = (c.itemKept ? 1 : 0) + (c.given == c.item ? 1 : 0);
    EXPECT_EQ(carried(c.item), expectedCount);
}

// Every line of the exchange is read, in the order it was said: the thanks, the ring, the leave.
TEST_F(RulesTest, TheCubicleSaysItsThanksThenGivesTheRingThenLeaves) {
    // The row cubicle_paper below sees only the last message of this drop, so the lines before it
    // are checked here.
    setState(1000008, 4000004, 5000007);
    PopupLayer* layer = show(1000008);
    ASSERT_NE(layer, nullptr);
    ToolItem* paper = give(Props_Paper);
    engine::RefPtr<ToolItem> keep(paper);
    testing_env::markMessageBar();
    ASSERT_TRUE(layer->dragedToMe(onScreen(layer, kHotspotCentre), paper));
    std::vector<std::string> said = testing_env::linesSaid();
    // std::remove moves the non-empty lines to the front in their order and erase cuts off the
    // rest. The expected list begins with the marker, so an extra line on either side of it, a
    // missing one or a swapped pair fails the comparison.
    said.erase(std::remove(said.begin(), said.end(), std::string()), said.end());
    const std::vector<std::string> expected{testing_env::kMessageMarker, msgOf(7000811),
                                            "got Props_Ring_WC", msgOf(7000812)};
    EXPECT_EQ(said, expected);
}

// The lambda at the end turns the name of a row into the name of its test, so names must be unique
// in this list and made of letters, digits and underscores, as GoogleTest demands. Each row sets
// its own starting state, so a chain such as the lady's 5000015, 5000016, 5000017 is checked one
// step at a time and a row does not depend on the one before it.
INSTANTIATE_TEST_SUITE_P(
    Rules, DropTest,
    ::testing::Values(
        // The clock's back panel takes only the screwdriver, only while screwed shut.
        DropCase{"clock_screwdriver", 1100003, 3000004, 5000026, Props_Screwdriver, true,
                 msgOf(5000025), 5000025, false, kNone},
        DropCase{"clock_other", 1100003, 3000004, 5000026, Props_Key, false, notNeededOf(5000026),
                 5000026, true, kNone},
        // A rule that answers nothing leaves the word to the hotspot's not-needed text.
        DropCase{"clock_open", 1100003, 3000004, 5000025, Props_Screwdriver, false,
                 notNeededOf(5000025), 5000025, true, kNone},
        // The clerk: busy, then the fee, then done.
        DropCase{"clerk_busy", 1000005, 4000001, 6000001, Props_RMB_5, false, msgOf(6000001),
                 6000001, true, kNone},
        DropCase{"clerk_fee", 1000005, 4000001, 5000009, Props_RMB_5, true, msgOf(5000010), 7000511,
                 false, kNone},
        DropCase{"clerk_fee_other", 1000005, 4000001, 5000009, Props_RMB_10, false,
                 notNeededOf(5000009), 5000009, true, kNone},
        DropCase{"clerk_registered", 1000005, 4000001, 5000010, Props_RMB_5, false,
                 notNeededOf(5000010), 5000010, true, kNone},
        DropCase{"clerk_done", 1000005, 4000001, 7000511, Props_RMB_5, false, notNeededOf(7000511),
                 7000511, true, kNone},
        // The worker gets a light (keeping nothing), then sells his rooster.
        DropCase{"worker_dozing", 1000011, 4000002, 6000001, Props_Lighter, false, msgOf(6000001),
                 6000001, true, kNone},
        DropCase{"worker_light", 1000011, 4000002, 5000019, Props_Lighter, false, msgOf(5000021),
                 5000021, true, kNone},
        DropCase{"worker_light_other", 1000011, 4000002, 5000019, Props_RMB_10, false,
                 notNeededOf(5000019), 5000019, true, kNone},
        DropCase{"worker_sells", 1000011, 4000002, 5000021, Props_RMB_10, true, msgOf(5000022),
                 7001101, false, Props_Chicken},
        DropCase{"worker_sells_other", 1000011, 4000002, 5000021, Props_Lighter, false,
                 notNeededOf(5000021), 5000021, true, kNone},
        DropCase{"worker_deal", 1000011, 4000002, 5000022, Props_RMB_10, false,
                 notNeededOf(5000022), 5000022, true, kNone},
        // The old lady collects three rings of any of the three kinds.
        DropCase{"lady_sorting", 1000006, 4000003, 6000001, Props_Ring_WC, false, msgOf(6000001),
                 6000001, true, kNone},
        DropCase{"lady_first_ring", 1000006, 4000003, 5000015, Props_Ring_WC, true, msgOf(5000016),
                 5000016, false, kNone},
        DropCase{"lady_second_ring", 1000006, 4000003, 5000016, Props_Wanglaoji_Ring_Pull, true,
                 msgOf(5000017), 5000017, false, kNone},
        DropCase{"lady_last_ring", 1000006, 4000003, 5000017, Props_Ring_Rubbish, true,
                 msgOf(5000018), 7000601, false, Props_Lighter},
        DropCase{"lady_not_a_ring", 1000006, 4000003, 5000015, Props_Key, false,
                 notNeededOf(5000015), 5000015, true, kNone},
        DropCase{"lady_last_not_a_ring", 1000006, 4000003, 5000017, Props_Paper, false,
                 notNeededOf(5000017), 5000017, true, kNone},
        DropCase{"lady_done", 1000006, 4000003, 5000018, Props_Ring_WC, false, notNeededOf(5000018),
                 5000018, true, kNone},
        // The cubicle wants paper and gives a ring.
        DropCase{"cubicle_occupied", 1000008, 4000004, 6000001, Props_Paper, false, msgOf(6000001),
                 6000001, true, kNone},
        DropCase{"cubicle_paper", 1000008, 4000004, 5000007, Props_Paper, true, msgOf(7000812),
                 7000812, false, Props_Ring_WC},
        DropCase{"cubicle_other", 1000008, 4000004, 5000007, Props_Key, false, notNeededOf(5000007),
                 5000007, true, kNone},
        DropCase{"cubicle_done", 1000008, 4000004, 7000811, Props_Paper, false,
                 notNeededOf(7000811), 7000811, true, kNone},
        // The doctor looks the chicken over three times and takes it the fourth.
        DropCase{"doctor_busy", 1000007, 4000005, 6000001, Props_Chicken, false, msgOf(6000001),
                 6000001, true, kNone},
        DropCase{"doctor_register_first", 1000007, 4000005, 5000005, Props_Chicken, false,
                 msgOf(6000001), 5000005, true, kNone},
        DropCase{"doctor_registered", 1000007, 4000005, 6000002, Props_Chicken, false,
                 msgOf(6000002), 6000002, true, kNone},
        DropCase{"doctor_first_look", 1000007, 4000005, 5000006, Props_Chicken, false,
                 msgOf(50000061), 50000061, true, kNone},
        DropCase{"doctor_third_look", 1000007, 4000005, 50000062, Props_Chicken, false,
                 msgOf(50000063), 50000063, true, kNone},
        DropCase{"doctor_look_other", 1000007, 4000005, 50000061, Props_Key, false,
                 notNeededOf(50000061), 50000061, true, kNone},
        DropCase{"doctor_takes_it", 1000007, 4000005, 50000063, Props_Chicken, true, msgOf(7000711),
                 7000712, false, Props_Banlangen},
        DropCase{"doctor_takes_only_chicken", 1000007, 4000005, 50000063, Props_Key, false,
                 notNeededOf(50000063), 50000063, true, kNone},
        DropCase{"doctor_done", 1000007, 4000005, 7000711, Props_Chicken, false,
                 notNeededOf(7000711), 7000711, true, kNone},
        // The hot-water tap fills only the can with the remedy in it, only while running.
        DropCase{"tap_fills", 1100010, 4000008, 5000011, Props_Wanglaoji_Banlangen, true,
                 stringOf("addWater"), 5000011, false, Props_Wanglaoji_Ban_Water},
        DropCase{"tap_empty_can", 1100010, 4000008, 5000011, Props_Wanglaoji_Empty, false,
                 stringOf("banlangen_first"), 5000011, true, kNone},
        DropCase{"tap_other", 1100010, 4000008, 5000011, Props_Key, false, notNeededOf(5000011),
                 5000011, true, kNone},
        DropCase{"tap_off", 1100010, 4000008, 5000012, Props_Wanglaoji_Banlangen, false,
                 notNeededOf(5000012), 5000012, true, kNone},
        // The cabinet tile ignores everything while the board is scrambled.
        DropCase{"cabinet_scrambled", 1100007, 4000007, 7000721, Props_Key, false,
                 notNeededOf(7000721), 7000721, true, kNone},
        // A hotspot no rule names.
        DropCase{"unnamed_hotspot", 1100002, 2000201, 7000201, Props_Key, false,
                 notNeededOf(7000201), 7000201, true, kNone}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

using ItemRulesTest = RulesTest;

// The clerk is put in 5000009, where the row clerk_fee has him take this very note. If the drop
// reached his rule, the state and the count would both change.
TEST_F(ItemRulesTest, DropOutsideEveryHotspotAsksNoRule) {
    PopupLayer* layer = show(1000005);
    ToolItem* item = give(Props_RMB_5);
    setState(1000005, 4000001, 5000009);
    // Already a point on the screen, so it does not go through onScreen().
    EXPECT_FALSE(layer->dragedToMe({900.f, 700.f}, item));
    EXPECT_EQ(stateOf(1000005, 4000001), 5000009);
    EXPECT_EQ(carried(Props_RMB_5), 1);
}

// The fee changes a hotspot of another window: the doctor goes to 6000002, where the row
// doctor_registered has him answer with that state's own text, and not with the text of 6000001
// that he gives in 5000005.
TEST_F(ItemRulesTest, PayingTheClerkRegistersWithTheDoctorSilently) {
    PopupLayer* layer = show(1000005);
    setState(1000005, 4000001, 5000009);
    ToolItem* note = give(Props_RMB_5);
    ASSERT_TRUE(layer->dragedToMe(onScreen(layer, kHotspotCentre), note));
    EXPECT_EQ(stateOf(1000007, 4000005), 6000002);
    // Silent: the doctor's window is not on screen, so nobody hears of the change.
    EXPECT_EQ(npc(1000007, 4000005)->getRelativedSprite(), nullptr);
    // The note counts as ever held for the guard although the clerk has it now.
    EXPECT_TRUE(bar()->isPropsPickedUp(Props_RMB_5));
}

// The row clock_screwdriver covers the message and the state of this drop; here it is the props
// lying in the window that count. placed() is asked about the layer and not the bar, so the used
// screwdriver must not turn up in the drawer either.
TEST_F(ItemRulesTest, ScrewdriverOpensTheClockAndOnlyTheNoteIsLeftToPick) {
    setState(1100003, 3000004, 5000026);
    PopupLayer* layer = show(1100003);
    ToolItem* screwdriver = give(Props_Screwdriver);
    ASSERT_TRUE(layer->dragedToMe(onScreen(layer, kHotspotCentre), screwdriver));
    // The drawer's props placed by the rule go again with the state change; the note appears.
    EXPECT_TRUE(placed(layer, Props_RMB_5));
    EXPECT_FALSE(placed(layer, Props_Wanglaoji));
    EXPECT_FALSE(placed(layer, Props_Screwdriver));
    EXPECT_EQ(layer->getCreatedProps(Props_RMB_5)->getPosition(), Vec2(237.f, 421.f));
}

// The guest leaves the cubicle: its empty picture shows at once, not only once the room is
// entered again.
TEST_F(ItemRulesTest, CubicleStaysInSightEmptyOnceThePaperIsPassed) {
    setState(1000008, 4000004, 5000007);
    PopupLayer* layer = show(1000008);
    ToolItem* paper = give(Props_Paper);
    ASSERT_TRUE(layer->dragedToMe(onScreen(layer, kHotspotCentre), paper));
    engine::Sprite* cubicle = npc(1000008, 4000004)->getRelativedSprite();
    // Half a second of frames, so that a fade started by the state change would have shown in the
    // opacity by now.
    env.runFor(0.5f);
    EXPECT_EQ(cubicle->getOpacity(), 255);
    EXPECT_EQ(stateOf(1000008, 4000004), 7000812);
}

// The can is swapped for another kind while the hotspot keeps its state, so the tap is left in the
// same 5000011 it needs for filling a can.
TEST_F(ItemRulesTest, HotWaterReplacesTheCanAndLeavesTheTapRunning) {
    setState(1100010, 4000008, 5000011);
    PopupLayer* layer = show(1100010);
    ToolItem* can = give(Props_Wanglaoji_Banlangen);
    // The test reads the can's parent after the bar has dropped it; without this reference the
    // object could be gone by then.
    engine::RefPtr<ToolItem> keep(can);
    ASSERT_TRUE(layer->dragedToMe(onScreen(layer, kHotspotCentre), can));
    // Checked before settle(): the old can is detached at once, while the filled one is looked for
    // only after the wait.
    EXPECT_EQ(can->getParent(), nullptr);
    settle();
    ToolItem* filled = carriedItem(Props_Wanglaoji_Ban_Water);
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->getParent(), bar()->getBoard());
    EXPECT_EQ(stateOf(1100010, 4000008), 5000011);
}

// ---------------------------------------------------------------- the item detail and use

struct ClickCase {
    PropsType kind;
    // Whether a Menu node must be found in the detail, which is all that detailOffersUse() looks
    // for.
    bool usable;
};

class ItemClickTest : public RulesTest, public ::testing::WithParamInterface<ClickCase> {};

// Walks the detail's node tree with a stack of its own and takes the first Menu found, at any
// depth, for the use button. It also returns false when no detail is open, so a false result means
// "not usable" only in a test that checks for the open detail as well.
bool detailOffersUse(ToolLayer* bar) {
    engine::Node* detail = bar->getChildByTag(ToolLayer::kDetailTag);
    if (!detail)
        return false;
    std::vector<engine::Node*> open{detail};
    while (!open.empty()) {
        engine::Node* node = open.back();
        open.pop_back();
        if (dynamic_cast<engine::Menu*>(node))
            return true;
        for (engine::Node* child : node->getChildren())
            open.push_back(child);
    }
    return false;
}

// A click and a double click must have the same result, so both go through the same checks on the
// same item.
TEST_P(ItemClickTest, ClickAndDoubleClickOpenTheDetailWithTheUseButtonOnlyForUsableKinds) {
    show(1000003);
    ToolItem* item = give(GetParam().kind);
    for (bool doubleClick : {false, true}) {
        // Closes what the pass before left open, so that the double click has to open the detail
        // by itself. In the first pass there is none yet and the call has nothing to close.
        bar()->removeItemDetail();
        if (doubleClick) {
            logic()->doubleClikedToolItem(item);
        } else {
            logic()->onToolItemClicked(item);
        }
        EXPECT_TRUE(bar()->isItemDetailShowing());
        EXPECT_EQ(bar()->getDetailItem(), item);
        EXPECT_EQ(detailOffersUse(bar()), GetParam().usable);
        EXPECT_EQ(message(), item->getClickString());
        // With a start position of 0, rfind() can match only at the very beginning, so this is a
        // "starts with" check. It is needed because the line above compares the message only with
        // the item's own string, which would also hold if both were wrong in the same way.
        EXPECT_EQ(message().rfind("desc Props_", 0), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ItemClickTest,
    ::testing::Values(ClickCase{Props_Mask, true}, ClickCase{Props_Mask_KuZi, true},
                      ClickCase{Props_Wanglaoji, true}, ClickCase{Props_Wanglaoji_Smk, true},
                      ClickCase{Props_Key, false}, ClickCase{Props_Wanglaoji_Empty, false},
                      ClickCase{Props_Chicken, false}),
    [](const testing::TestParamInfo<ClickCase>& info) {
        // The number of the kind keeps the names apart. The text contains spaces, which a
        // GoogleTest name may not have, hence the way through caseName().
        return testing_env::caseName("kind " + std::to_string(static_cast<int>(info.param.kind)) +
                                     (info.param.usable ? " usable" : " not usable"));
    });

// The mask has a use button and the key has none, so a button left over from the first detail
// would be noticed.
TEST_F(ItemRulesTest, ASecondClickReplacesTheOpenDetail) {
    show(1000003);
    ToolItem* mask = give(Props_Mask);
    ToolItem* key = give(Props_Key);
    logic()->onToolItemClicked(mask);
    logic()->onToolItemClicked(key);
    EXPECT_EQ(bar()->getDetailItem(), key);
    // Counted by hand, because getChildByTag() returns a single node and would not reveal a second
    // detail under the same tag.
    int details = 0;
    for (engine::Node* child : bar()->getChildren())
        if (child->getTag() == ToolLayer::kDetailTag)
            ++details;
    EXPECT_EQ(details, 1);
    EXPECT_FALSE(detailOffersUse(bar()));
}

// The first mask is used from its open detail, which must close; the second is used with no detail
// open. The count adds up from 1 to 2 whichever kind is worn, and each mask is gone from the bar
// without a settle().
TEST_F(ItemRulesTest, WearingMasksCountsThemAndTakesThemOut) {
    show(1000003);
    ToolItem* mask = give(Props_Mask);
    ToolItem* trouserMask = give(Props_Mask_KuZi);
    logic()->onToolItemClicked(mask);
    logic()->onToolItemClickedToUse(mask);
    EXPECT_FALSE(bar()->isItemDetailShowing());
    EXPECT_EQ(message(), "use Props_Mask");
    EXPECT_EQ(GameLogic::getUsedMaskNum(), 1);
    EXPECT_EQ(carried(Props_Mask), 0);
    logic()->onToolItemClickedToUse(trouserMask);
    EXPECT_EQ(GameLogic::getUsedMaskNum(), 2);
    EXPECT_EQ(carried(Props_Mask_KuZi), 0);
}

// One item turns into two. The hotspot of the open window is set to 7000401 first, so that an
// advance caused by the new items would show.
TEST_F(ItemRulesTest, DrinkingTheCanLeavesTheEmptyCanAndItsPullRingAndAdvancesNothing) {
    setState(1100004, 3000005, 7000401);
    show(1100004);
    ToolItem* can = give(Props_Wanglaoji);
    logic()->onToolItemClickedToUse(can);
    settle();
    EXPECT_EQ(carried(Props_Wanglaoji), 0);
    EXPECT_EQ(carried(Props_Wanglaoji_Empty), 1);
    EXPECT_EQ(carried(Props_Wanglaoji_Ring_Pull), 1);
    const auto items = bar()->getPackageItems().snapshot();
    // An ASSERT, because the two lines that follow index the list. They also fix the order in the
    // bar: first the can, then its ring.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->getType(), Props_Wanglaoji_Empty);
    EXPECT_EQ(items[1]->getType(), Props_Wanglaoji_Ring_Pull);
    EXPECT_EQ(stateOf(1100004, 3000005), 7000401);
}

// Drinking the warm remedy leads to the gate for good, and the guard wants two masks: it is
// drunk only when two masks are worn or carried, so the game can always be finished.
struct DrinkCase {
    const char* name;
    int masksWorn;
    // Put into the bar before the remedy is used; they count towards the two masks without being
    // worn.
    std::vector<PropsType> carriedMasks;
    bool drunk;
};

class DrinkRuleTest : public ItemRulesTest, public testing::WithParamInterface<DrinkCase> {};

// Worn and carried masks are added up: 1 + 1 lets the remedy be drunk, 1 + 0 does not. One flag
// then decides what is expected of the item, the window and the message.
TEST_P(DrinkRuleTest, TheRemedyIsDrunkOnlyWithTwoMasks) {
    const DrinkCase& c = GetParam();
    show(1000003);
    GameLogic::setUsedMaskNum(c.masksWorn);
    for (PropsType mask : c.carriedMasks)
        give(mask);
    ToolItem* remedy = give(Props_Wanglaoji_Smk);
    logic()->onToolItemClickedToUse(remedy);
    env.runFrames(2);
    EXPECT_EQ(carried(Props_Wanglaoji_Smk), c.drunk ? 0 : 1);
    EXPECT_EQ(director()->getCurrentBaseGameWindTag(), c.drunk ? 1000010 : 1000003);
    if (!c.drunk) {
        EXPECT_EQ(message(), "string masksFirst");
    }
    // Drinking must not put on the masks that are carried: in both_carried the count starts at 0
    // and stays 0.
    EXPECT_EQ(GameLogic::getUsedMaskNum(), c.masksWorn);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, DrinkRuleTest,
    testing::Values(DrinkCase{"both_worn", 2, {}, true},
                    DrinkCase{"one_worn_one_carried", 1, {Props_Mask_KuZi}, true},
                    DrinkCase{"both_carried", 0, {Props_Mask, Props_Mask_KuZi}, true},
                    DrinkCase{"none", 0, {}, false}, DrinkCase{"one_worn", 1, {}, false},
                    DrinkCase{"one_carried", 0, {Props_Mask}, false}),
    [](const testing::TestParamInfo<DrinkCase>& info) { return std::string(info.param.name); });

// Drunk the moment it is brewed: every line still comes, in the order said, and the one that
// announced the remedy never replaces the drink's words or what follows them.
TEST_F(ItemRulesTest, ARemedyDrunkAtOnceKeepsTheOrderOfItsLines) {
    show(1000006);
    // With two masks worn the remedy is not refused, which would end the test at "string
    // masksFirst".
    GameLogic::setUsedMaskNum(2);
    ToolItem* lighter = give(Props_Lighter);
    ToolItem* water = give(Props_Wanglaoji_Ban_Water);
    logic()->onToolItemDragToToolItem(lighter, water);
    // Just enough frames for the remedy to enter the bar. A longer wait would give the brewing
    // lines time to pass, and the drink could no longer run into them.
    env.runFrames(2);
    ASSERT_EQ(carried(Props_Wanglaoji_Smk), 1);
    ToolItem* remedy = nullptr;
    for (ToolItem* item : bar()->getPackageItems().snapshot())
        if (item->getType() == Props_Wanglaoji_Smk)
            remedy = item;
    ASSERT_NE(remedy, nullptr);
    logic()->onToolItemClickedToUse(remedy);
    // Long enough for the waiting lines to be shown before the history is read.
    env.runFor(30.f);
    ASSERT_EQ(director()->getCurrentBaseGameWindTag(), 1000010);
    const std::deque<std::string>& shown = director()->getCommunicateLayer()->history();
    // Index of the first time a line was shown, or the size of the history if it never was.
    auto at = [&shown](const std::string& line) {
        return std::find(shown.begin(), shown.end(), line) - shown.begin();
    };
    const auto brewed = at("string canDrink");
    const auto ready = at("got Props_Wanglaoji_Smk");
    const auto drunk = at("use Props_Wanglaoji_Smk");
    // Proves that the drink's line was shown. Together with the two comparisons below, the other
    // two lines were then shown as well, since a missing line would have the largest index of all.
    // The cast is there because the difference of iterators is signed and size() is not.
    ASSERT_LT(drunk, static_cast<long>(shown.size()));
    EXPECT_LT(brewed, ready);
    EXPECT_LT(ready, drunk);
    // The indexes stand for first occurrences only, so a repeat of this line at the very end would
    // go unnoticed without this check.
    EXPECT_NE(shown.back(), "got Props_Wanglaoji_Smk");
}

// The same call that wears masks and drinks cans must leave the item, the mask count and the
// window alone for a kind without a use.
TEST_F(ItemRulesTest, UsingAnItemWithoutAUseOnlyShowsItsUseText) {
    show(1000003);
    ToolItem* key = give(Props_Key);
    logic()->onToolItemClickedToUse(key);
    EXPECT_EQ(message(), "use Props_Key");
    EXPECT_EQ(carried(Props_Key), 1);
    EXPECT_EQ(GameLogic::getUsedMaskNum(), 0);
    EXPECT_EQ(director()->getCurrentBaseGameWindTag(), 1000003);
}

struct CombineCase {
    const char* name;
    // The order of the pair matters: Props_Banlangen dragged onto the empty can makes a new item,
    // while the reversed pair does nothing.
    PropsType dragged;
    PropsType target;
    std::string message;  // "-" when nothing is shown
    // The whole bar in its order, so it shows what was used up as well as what was made.
    std::vector<PropsType> carriedAfter;
};

class CombineTest : public RulesTest, public ::testing::WithParamInterface<CombineCase> {};

// The bar holds only the two items of the pair, so comparing its full contents proves that both
// were used up or that both stayed.
TEST_P(CombineTest, ItemOnItemMakesTheNewItem) {
    const CombineCase& c = GetParam();
    show(1000006);
    // A state in which the lady waits for a ring, in the window that is open, so that a wrong
    // advance would be possible and would be seen.
    setState(1000006, 4000003, 5000017);
    // The target goes in first, which fixes the order for pairs that do nothing: Props_Key dragged
    // onto Props_Paper leaves {Props_Paper, Props_Key}.
    ToolItem* target = give(c.target);
    ToolItem* dragged = give(c.dragged);
    testing_env::markMessageBar();
    logic()->onToolItemDragToToolItem(dragged, target);
    EXPECT_EQ(message(), c.message);
    settle();
    std::vector<PropsType> kinds;
    for (ToolItem* item : bar()->getPackageItems().snapshot())
        kinds.push_back(item->getType());
    EXPECT_EQ(kinds, c.carriedAfter);
    // Items made here come with no window, so no hotspot advances for them.
    EXPECT_EQ(stateOf(1000006, 4000003), 5000017);
}

// Read together with the row tap_fills, these rows are the way to the remedy: Props_Banlangen into
// the empty can, hot water from the tap, then the lighter. The lighter is used up only when it
// succeeds; tried on the can without water, it stays in the bar and so does the can.
INSTANTIATE_TEST_SUITE_P(
    Pairs, CombineTest,
    ::testing::Values(CombineCase{"remedy_into_can",
                                  Props_Banlangen,
                                  Props_Wanglaoji_Empty,
                                  stringOf("addBanlangen"),
                                  {Props_Wanglaoji_Banlangen}},
                      CombineCase{"warm_the_filled_can",
                                  Props_Lighter,
                                  Props_Wanglaoji_Ban_Water,
                                  stringOf("canDrink"),
                                  {Props_Wanglaoji_Smk}},
                      CombineCase{"warm_dry_powder",
                                  Props_Lighter,
                                  Props_Wanglaoji_Banlangen,
                                  stringOf("xianJiaShui"),
                                  {Props_Wanglaoji_Banlangen, Props_Lighter}},
                      CombineCase{"reversed_pair",
                                  Props_Wanglaoji_Empty,
                                  Props_Banlangen,
                                  "-",
                                  {Props_Banlangen, Props_Wanglaoji_Empty}},
                      CombineCase{
                          "unrelated_pair", Props_Key, Props_Paper, "-", {Props_Paper, Props_Key}}),
    [](const ::testing::TestParamInfo<CombineCase>& info) { return std::string(info.param.name); });

}  // namespace
