#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "ContentTags.h"
#include "JsonReading.h"
#include "PropsParser.h"
#include "host/game/GameState.h"

using host::resumeKey;

namespace {

Json::Value parsed(const std::string& text) {
    Json::Value value;
    EXPECT_TRUE(JsonReading::parse(text, value)) << text;
    return value;
}

// A `state` dump of a game in the ward, part way: the drawer spent (both its props held), the
// boy in the middle of his hints, the locker never opened.
Json::Value wardState() {
    return parsed(R"({"base":1000003,"pop":-1,"mainMenu":false,
        "bag":["Props_Screwdriver","Props_Wanglaoji"],
        "held":["Props_Screwdriver","Props_Wanglaoji"],
        "hotspots":{"1000003":{"3000003":5000001,"3000004":5000025},"1000005":{"4100011":7009113}},
        "masks":0,"cabinet":false,"tiles":[0,0,0,0,0,0,0,0],"rubbish":4,
        "lying":["Props_Key"],"barOut":true,"detail":true,"message":"Got a screwdriver!"})");
}

TEST(ResumeKey, KeepsWhatASaveKeepsAndLeavesWhatPasses) {
    const Json::Value key = resumeKey(wardState());
    for (const char* kept : {"base", "pop", "mainMenu", "bag", "held", "masks", "cabinet"})
        EXPECT_EQ(key[kept], wardState()[kept]) << kept;
    for (const char* left : {"message", "lying", "barOut", "detail", "rubbish"})
        EXPECT_FALSE(key.isMember(left)) << left;
}

TEST(ResumeKey, TheBarsOrderCounts) {
    Json::Value reordered = wardState();
    reordered["bag"][0] = "Props_Wanglaoji";
    reordered["bag"][1] = "Props_Screwdriver";
    EXPECT_NE(resumeKey(reordered), resumeKey(wardState()));
}

// A save writes every hotspot's state, so a resume is compared on every one, by tag and by
// its place in the list: two states sharing a tag are still two states.
TEST(ResumeKey, EveryHotspotCountsByTagAndPlace) {
    Json::Value state = wardState();
    state["stateIndex"] =
        parsed(R"({"1000003":{"3000003":1,"3000004":0},"1000005":{"4100011":2}})");
    const Json::Value hotspots = resumeKey(state)["hotspots"];
    EXPECT_EQ(hotspots["1000003"]["3000003"].asString(), "5000001#1");
    EXPECT_EQ(hotspots["1000005"][std::to_string(ContentTags::kNpcBoy)].asString(), "7009113#2");

    Json::Value sameTagOtherPlace = state;
    sameTagOtherPlace["stateIndex"]["1000003"]["3000003"] = 2;
    EXPECT_NE(resumeKey(sameTagOtherPlace), resumeKey(state));
    // A state printed before indices were still compares by its tag.
    EXPECT_EQ(resumeKey(wardState())["hotspots"]["1000003"]["3000003"].asString(), "5000001");
}

TEST(ResumeKey, ABoardNeverLaidOutIsTheBoardItWouldBecome) {
    Json::Value scrambled = wardState();
    scrambled["tiles"] = parsed("[7,3,5,8,4,2,1,9]");
    EXPECT_EQ(resumeKey(scrambled), resumeKey(wardState()));
    Json::Value moved = wardState();
    moved["tiles"] = parsed("[7,3,5,8,4,2,9,1]");
    EXPECT_NE(resumeKey(moved), resumeKey(wardState()));
    Json::Value opened = wardState();
    opened["cabinet"] = true;
    EXPECT_EQ(resumeKey(opened)["tiles"], parsed("[1,2,3,4,5,6,7,8]"));
}

// The trash can lays its rubbish out afresh at every opening: only while it shows does the
// count of pieces left belong to the game a save keeps.
TEST(ResumeKey, TheRubbishCountsOnlyInTheTrashCan) {
    Json::Value inTheCan = wardState();
    inTheCan["pop"] = ContentTags::kWindTrashCan;
    EXPECT_EQ(resumeKey(inTheCan)["rubbish"].asInt(), 4);
}

}  // namespace

namespace {

using host::GameState;

// The one proof that lets a hotspot's state out of a key: by the content (every state leads to
// the same window) and by the rules (none asks for it, or its use is over); never by tag alone.
TEST(HotspotStateDecidesNothing, ProvenByTheDoorsAndTheRulesNotByTag) {
    using namespace ContentTags;
    const std::vector<int> bothDrawerProps = {Props_Screwdriver, Props_Wanglaoji};
    struct Case {
        const char* what;
        int tag;
        bool statesAlike;
        std::vector<int> held;
        bool leftOut;
    };
    const Case cases[] = {
        {"a talker whose states share one door", kNpcBoy, true, {}, true},
        {"the guard whose states share one door", kNpcGuard, true, {}, true},
        {"the guard with one answer that leads nowhere", kNpcGuard, false, {}, false},
        {"a hotspot no rule names, with a door of one state", 4999999, false, {}, false},
        {"the drawer a rule reads, props still to take",
         kNpcDrawer,
         true,
         {Props_Screwdriver},
         false},
        {"the drawer with both its props held", kNpcDrawer, true, bothDrawerProps, true},
        {"a spent drawer one of whose states has a door", kNpcDrawer, false, bothDrawerProps,
         false},
        {"the doctor, whom a rule always reads", kNpcDoctor, true, bothDrawerProps, false},
    };
    for (const Case& c : cases) {
        GameState::Hotspot hotspot;
        hotspot.tag = c.tag;
        hotspot.statesAlike = c.statesAlike;
        EXPECT_EQ(host::hotspotStateDecidesNothing(hotspot, c.held), c.leftOut) << c.what;
    }
}

// Two states equal but for one member have different digests, whichever member it is; the
// message alone passes and is not part of it.
TEST(UnreducedDigest, EveryMemberButTheMessageCounts) {
    GameState base;
    base.base = 1000003;
    base.hotspots.push_back({1000003, ContentTags::kNpcBoy, 7009111, true, false, 0, true});
    const std::uint64_t digest = host::unreducedDigest(base);
    GameState spoken = base;
    spoken.message = "Something said";
    EXPECT_EQ(host::unreducedDigest(spoken), digest);

    std::vector<GameState> changed(6, base);
    changed[0].hotspots[0].index = 1;
    changed[1].hotspots[0].active = true;
    changed[2].bag = {Props_Key};
    changed[3].lying = {Props_Key};
    changed[4].barOut = true;
    changed[5].rubbishOverRing = {2};
    for (std::size_t i = 0; i < changed.size(); ++i)
        EXPECT_NE(host::unreducedDigest(changed[i]), digest) << "change " << i;
}

}  // namespace
