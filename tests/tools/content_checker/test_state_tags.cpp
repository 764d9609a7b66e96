/*
 * Writes tiny content trees to the temporary folder and checks that the content checker reports
 * states of one hotspot that repeat a tag. The helper that runs the checker also deletes the tree,
 * so each tree serves a single check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ContentChecker.h"

namespace fs = std::filesystem;
using content_checker::ContentChecker;
using content_checker::Problem;

namespace {

// A content tree of one window file whose one hotspot has states with the given tags.
fs::path treeWithStates(const std::string& name, const std::vector<int>& tags) {
    const fs::path root = fs::temp_directory_path() / ("embervale_state_tags_" + name);
    // Clears what an interrupted run may have left; trees in use at the same time need different
    // names.
    fs::remove_all(root);
    fs::create_directories(root / "config");
    std::string states;
    for (int tag : tags)
        states += std::string(states.empty() ? "" : ",") + R"({"tag":)" + std::to_string(tag) +
                  R"(,"gWindTag":-1,"messagesVec":[{"msg":"Hm."}]})";
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before the checker reads it.
    std::ofstream(root / "config" / "window_hospital.txt")
        << R"({"NewWindType":"New_Base","tag":1000004,"npc_vec":[{"tag":4000005,"NPC_State":[)"
        << states << "]}]}";
    return root;
}

std::vector<Problem> sharedTagProblems(const fs::path& root) {
    std::vector<Problem> found;
    for (const Problem& problem : ContentChecker(root.string()).check())
        if (problem.text.find("has the tag of state") != std::string::npos)
            found.push_back(problem);
    fs::remove_all(root);
    return found;
}

TEST(ContentStateTags, TwoStatesOfOneHotspotWithOneTagAreRefusedWithFileAndKey) {
    const std::vector<Problem> found =
        sharedTagProblems(treeWithStates("shared", {6000001, 5000005, 6000001}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, "config/window_hospital.txt");
    EXPECT_EQ(found[0].key, "hotspot 4000005 state 6000001");
    // States are counted from 1 in the message: the third tag repeats the first.
    EXPECT_NE(found[0].text.find("state 3 has the tag of state 1"), std::string::npos)
        << found[0].text;
}

TEST(ContentStateTags, DistinctTagsPassAndEveryRepeatIsReported) {
    EXPECT_TRUE(sharedTagProblems(treeWithStates("distinct", {6000001, 5000005})).empty());
    // The first 7 is accepted and the two after it are each reported.
    EXPECT_EQ(sharedTagProblems(treeWithStates("thrice", {7, 7, 7})).size(), 2u);
}

}  // namespace
