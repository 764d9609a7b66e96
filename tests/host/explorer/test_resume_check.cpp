#include <gtest/gtest.h>

#include <string>

#include "host/explorer/ResumeCheck.h"

using host::explorer::ResumeCheck;

namespace {

const char* const kLeft =
    R"({"base":1000003,"pop":-1,"bag":["Props_Key","Props_RMB_5"],"held":["Props_Key","Props_RMB_5","Props_Mask"],)"
    R"("masks":1,"cabinet":false,"hotspots":{"1000003":{"3000006":5000023}}})";

TEST(ResumeCheck, NamesEveryPartThatDiffersInAPlayersTerms) {
    const std::string resumed =
        R"({"base":1000003,"pop":-1,"bag":["Props_Key"],"held":["Props_Key","Props_RMB_5","Props_Mask"],)"
        R"("masks":0,"cabinet":false,"hotspots":{"1000003":{"3000006":7000801}}})";
    const std::string difference = ResumeCheck::describeDifference(kLeft, resumed);
    EXPECT_NE(difference.find("bag: Props_Key Props_RMB_5 before, Props_Key resumed"),
              std::string::npos)
        << difference;
    EXPECT_NE(difference.find("masks: 1 before, 0 resumed"), std::string::npos) << difference;
    EXPECT_NE(difference.find("hotspot 3000006 of window 1000003"), std::string::npos)
        << difference;
    EXPECT_EQ(difference.find("cabinet"), std::string::npos) << difference;
    EXPECT_EQ(difference.find('\n'), std::string::npos);
}

TEST(ResumeCheck, AHotspotMissingAfterTheResumeReadsAsNone) {
    const std::string resumed =
        R"({"base":1000003,"pop":-1,"bag":["Props_Key","Props_RMB_5"],"held":["Props_Key","Props_RMB_5","Props_Mask"],)"
        R"("masks":1,"cabinet":false,"hotspots":{"1000003":{}}})";
    EXPECT_NE(ResumeCheck::describeDifference(kLeft, resumed).find("before, none resumed"),
              std::string::npos);
}

// The script a mismatch report hands over must pass exactly on the state that was left: one
// expectation for every part of it, items counted, kinds held once but no longer carried
// expected gone.
TEST(ResumeCheck, ExpectationsCheckEveryPartOfTheLeftState) {
    EXPECT_EQ(ResumeCheck::expectations(kLeft),
              "expect-window 1000003\n"
              "expect-pop none\n"
              "expect-item Props_Key 1\n"
              "expect-item Props_RMB_5 1\n"
              "expect-no-item Props_Mask\n"
              "expect-used-masks 1\n"
              "expect-state 3000006 5000023 1000003\n");
}

}  // namespace

namespace {

// A state the resume key writes with its place ("TAG#INDEX") is also checked by its place, so
// a resume that lands on the other of two states sharing a tag fails the script.
TEST(ResumeCheck, AStateWithItsPlaceIsCheckedByItsPlaceToo) {
    const std::string left = R"({"base":1000004,"pop":-1,"bag":[],"held":[],"masks":0,)"
                             R"("hotspots":{"1000004":{"4000005":"6000001#1"}}})";
    EXPECT_EQ(ResumeCheck::expectations(left),
              "expect-window 1000004\n"
              "expect-pop none\n"
              "expect-used-masks 0\n"
              "expect-state 4000005 6000001 1000004\n"
              "expect-state-index 4000005 1 1000004\n");
}

}  // namespace
