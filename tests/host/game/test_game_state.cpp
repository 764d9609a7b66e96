#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "ContentTags.h"
#include "JsonReading.h"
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

// Hotspots that only pick their words, and toggles whose use is over, decide nothing: a save
// starts them again, and the resume is the same game.
TEST(ResumeKey, HotspotsThatDecideNothingAreLeftOut) {
    const Json::Value hotspots = resumeKey(wardState())["hotspots"];
    EXPECT_EQ(hotspots["1000003"]["3000004"].asInt(), 5000025);
    EXPECT_FALSE(hotspots["1000003"].isMember(std::to_string(ContentTags::kNpcDrawer)));
    EXPECT_FALSE(hotspots["1000005"].isMember(std::to_string(ContentTags::kNpcBoy)));

    // With the can not yet held the drawer still decides something.
    Json::Value before = wardState();
    before["held"] = parsed(R"(["Props_Screwdriver"])");
    EXPECT_EQ(resumeKey(before)["hotspots"]["1000003"]["3000003"].asInt(), 5000001);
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
