// What a window lays out to be picked up when shown, against what the rules say it lays out
// without showing it (GameLogic::propsLaidOutIn, which the hints read for windows not on screen).

#include <algorithm>
#include <functional>
#include <set>

#include "test_game_logic_fixture.h"

namespace rules_test {
namespace {

class PropsLaidOutTest;

struct LaidOutCase {
    const char* name;
    int window;
    std::function<void(PropsLaidOutTest&)> before;  // states, the cabinet, kinds already held
    std::set<PropsType> kinds;
};

class PropsLaidOutTest : public RulesTest, public ::testing::WithParamInterface<LaidOutCase> {
  public:
    void hold(PropsType type) { give(type); }
    static void set(int windTag, int npcTag, int stateTag) { setState(windTag, npcTag, stateTag); }
    static void openDrawer(bool selected) {
        npc(1100005, 3000003)->changeState(5000001, true);
        npc(1100005, 3000003)->setAct(selected);
    }
};

std::set<PropsType> lyingIn(PopupLayer* layer) {
    std::set<PropsType> kinds;
    for (int kind = 0; kind < kPropsKindCount; ++kind)
        if (layer && layer->getCreatedProps(static_cast<PropsType>(kind)))
            kinds.insert(static_cast<PropsType>(kind));
    return kinds;
}

TEST_P(PropsLaidOutTest, TheRulesSayWhatTheWindowShows) {
    const LaidOutCase& c = GetParam();
    if (c.before)
        c.before(*this);
    // Asked before the window is shown (as for a window elsewhere), then shown.
    const std::vector<PropsType> said = GameLogic::propsLaidOutIn(wind(c.window));
    PopupLayer* layer = show(c.window);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(std::set<PropsType>(said.begin(), said.end()), c.kinds);
    EXPECT_EQ(lyingIn(layer), c.kinds);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWindowWithProps, PropsLaidOutTest,
    ::testing::Values(
        LaidOutCase{"pillow", 1100002, nullptr, {Props_Mask}},
        LaidOutCase{
            "pillow_mask_held", 1100002, [](PropsLaidOutTest& t) { t.hold(Props_Mask); }, {}},
        LaidOutCase{"trousers", 1100004, nullptr, {Props_Mask_KuZi}},
        LaidOutCase{"washroom_bin", 1100009, nullptr, {Props_RMB_10}},
        LaidOutCase{"clock_shut", 1100003, nullptr, {}},
        LaidOutCase{"clock_open",
                    1100003,
                    [](PropsLaidOutTest&) { PropsLaidOutTest::set(1100003, 3000004, 5000025); },
                    {Props_RMB_5}},
        // The key lies on the ledge of an open window until taken, also when the close-up
        // is opened again.
        LaidOutCase{"sash_shut", 1100008, nullptr, {}},
        LaidOutCase{"sash_open",
                    1100008,
                    [](PropsLaidOutTest&) { PropsLaidOutTest::set(1100008, 3000006, 5000023); },
                    {Props_Key}},
        LaidOutCase{"sash_open_key_held",
                    1100008,
                    [](PropsLaidOutTest& t) {
                        PropsLaidOutTest::set(1100008, 3000006, 5000023);
                        t.hold(Props_Key);
                    },
                    {}},
        LaidOutCase{"drawer_open_selected",
                    1100005,
                    [](PropsLaidOutTest&) { PropsLaidOutTest::openDrawer(true); },
                    {Props_Wanglaoji, Props_Screwdriver}},
        LaidOutCase{"drawer_open_not_selected",
                    1100005,
                    [](PropsLaidOutTest&) { PropsLaidOutTest::openDrawer(false); },
                    {}},
        LaidOutCase{"locker_cabinet_shut", 1100007, nullptr, {}},
        LaidOutCase{"locker_cabinet_open",
                    1100007,
                    [](PropsLaidOutTest&) { GameLogic::setChessBoard4Opend(true); },
                    {Props_Paper}}),
    [](const ::testing::TestParamInfo<LaidOutCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rules_test
