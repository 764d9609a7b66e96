// Rules whose other window is missing from the content: they log it and skip only that step.

#include "test_game_logic_fixture.h"

namespace {

using namespace rules_test;

// Only the registration hall exists: no consulting room 1000007, no gate 1000010.
class MissingWindowTest : public RulesTest {
  protected:
    MissingWindowTest() : RulesTest("rules/missing") {}
};

TEST_F(MissingWindowTest, PayingTheClerkStillRegistersWithoutTheConsultingRoom) {
    ASSERT_EQ(wind(1000007), nullptr);
    setState(1000005, 4000001, 5000009);
    PopupLayer* layer = show(1000005);
    ToolItem* note = give(Props_RMB_5);
    EXPECT_TRUE(layer->dragedToMe(onScreen(layer, {200.f, 200.f}), note));
    EXPECT_EQ(stateOf(1000005, 4000001), 7000511);
    EXPECT_EQ(message(), msgOf(5000010));
    // The failure is logged with what is missing, not swallowed.
    EXPECT_TRUE(env.log().contains("window 1000007 not found"));
    settle();
    EXPECT_EQ(carried(Props_RMB_5), 0);
}

// The drink is the only way to the gate: without the gate window it must not be used up.
TEST_F(MissingWindowTest, WarmRemedyIsKeptWhenThereIsNoGateToGoTo) {
    show(1000005);
    GameLogic::setUsedMaskNum(2);
    ToolItem* remedy = give(Props_Wanglaoji_Smk);
    logic()->onToolItemClickedToUse(remedy);
    env.runFrames(2);
    EXPECT_EQ(carried(Props_Wanglaoji_Smk), 1);
    EXPECT_EQ(message(), "use Props_Wanglaoji_Smk");
    EXPECT_TRUE(env.log().contains("window 1000010 not found"));
    EXPECT_EQ(director()->getCurrentBaseGameWindTag(), 1000005);
}

}  // namespace
