/*
 * Checks the item catalogue that PropsParser loads from config/props.txt: names, pictures and
 * texts, and what remains when the file is missing or malformed. A test creates its GameTestEnv
 * before it asks for the parser, because the environment determines which file is read and
 * collects the log lines and assertion boxes of the load. Tests that bring their own file also
 * redirect the resource root and write the file before getParser().
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "PropsParser.h"
#include "common/game/game_test_env.h"
#include "engine/file_utils.h"

namespace {

const std::string kSource = "jni/../../Classes/PropsParser";

// Builds the whole text of an assertion box, for example "jni/../../Classes/PropsParser
// function:PropsParser line:31". The number is compared as well, so a different line reported by
// the parser fails the test.
std::string assertText(const std::string& function, int line) {
    return kSource + " function:" + function + " line:" + std::to_string(line);
}

TEST(PropsParserTest, KindsHaveFixedValuesNamesAndPictures) {
    testing_env::GameTestEnv env("props");
    PropsParser* parser = PropsParser::getParser();
    // Plain numbers instead of enumerators, so renumbering the kinds fails here.
    EXPECT_EQ(parser->getEnumValueByName("Props_Paper"), 13);
    EXPECT_EQ(parser->getEnumValueByName("Props_Wanglaoji_Ring_Pull"), 12);
    EXPECT_EQ(parser->getEnumValueByName("Props_Chicken"), 17);
    // Goes from value to name and back. Two kinds sharing a name would fail, because that name can
    // lead back to only one of them.
    for (int value = 0; value < kPropsTypeNone; ++value)
        EXPECT_EQ(parser->getEnumValueByName(parser->getEnumNameByValue(value)), value);
    EXPECT_EQ(parser->getImageFileName(Props_Wanglaoji_Banlangen),
              "PKG1_prop_wanglaoji_get_banlangen.png");
    EXPECT_EQ(parser->getImageFileName(Props_Paper), "PKG1_prop_bumf_get.png");
    // Every kind has a picture of its own, so a player tells the bag's items apart.
    std::set<std::string> pictures;
    for (int value = 0; value < kPropsTypeNone; ++value)
        pictures.insert(parser->getImageFileName(static_cast<PropsType>(value)));
    // The set drops duplicates, so its size reaches the number of kinds only if no two share a
    // picture.
    EXPECT_EQ(pictures.size(), static_cast<std::size_t>(kPropsTypeNone));
}

TEST(PropsParserTest, TextsAndSoundsComeFromTheFile) {
    testing_env::GameTestEnv env("props");
    PropsParser* parser = PropsParser::getParser();
    EXPECT_EQ(parser->getDescribe(Props_Key), "A small key.");
    EXPECT_EQ(parser->getDoubleClickedString(Props_Key), "It is cold.");
    EXPECT_EQ(parser->getDoubleClickedMusicFile(Props_Key), "key_double.wav");
    EXPECT_EQ(parser->getUseItemClickedString(Props_Key), "Use the key.");
    EXPECT_EQ(parser->getUseItemClickedMusicFile(Props_Key), "key_use.wav");
    EXPECT_EQ(parser->getAddString(Props_Key), "You found a key.");
    EXPECT_EQ(parser->getAddMusicFile(Props_Key), "key_get.wav");

    // Listed without "desc": an empty description, not the unknown-kind text.
    EXPECT_EQ(parser->getDescribe(Props_Mask), "");
    EXPECT_EQ(parser->getAddString(Props_Mask), "A mask.");
    // Not listed at all.
    EXPECT_EQ(parser->getDescribe(Props_Chicken), "Unkown-Cliked Msg!");
    // Only the description has a fallback text; the other texts of an unlisted kind are empty.
    EXPECT_EQ(parser->getAddString(Props_Chicken), "");
    EXPECT_EQ(parser->getAddMusicFile(Props_Chicken), "");
    // Null counts as missing.
    EXPECT_EQ(parser->getDoubleClickedString(Props_Paper), "");
}

TEST(PropsParserTest, TheFirstEntryOfAKindWinsTextByText) {
    testing_env::GameTestEnv env("props");
    PropsParser* parser = PropsParser::getParser();
    EXPECT_EQ(parser->getDescribe(Props_Lighter), "");  // first had no "desc": stored empty
    EXPECT_EQ(parser->getAddString(Props_Lighter), "first lighter");
    // A missing double-click text leaves the place open for the second entry, unlike the missing
    // description above, which counts as given.
    EXPECT_EQ(parser->getDoubleClickedString(Props_Lighter), "only the second has this");
}

TEST(PropsParserTest, UnknownNamesAndValuesAssert) {
    testing_env::GameTestEnv env("props");
    PropsParser* parser = PropsParser::getParser();
    // Loading filed the unknown element's texts under "none" after one assertion.
    ASSERT_EQ(env.messageBoxes().entries().size(), 1u);
    EXPECT_EQ(env.messageBoxes().entries()[0].text, assertText("getEnumValueByName", 308));
    // Removes the box from loading, so that indexes 0 to 2 below belong to the three lookups that
    // follow.
    env.messageBoxes().clear();

    // A failed lookup raises its assertion and still returns a neutral value: the "none" kind or
    // an empty string.
    EXPECT_EQ(parser->getEnumValueByName("Props_Nothing"), kPropsTypeNone);
    EXPECT_EQ(parser->getEnumNameByValue(kPropsTypeNone), "");
    EXPECT_EQ(parser->getImageFileName(static_cast<PropsType>(kPropsTypeNone)), "");
    // Stops the test if the number is wrong, because the entries are then read by index.
    ASSERT_EQ(env.messageBoxes().entries().size(), 3u);
    EXPECT_EQ(env.messageBoxes().entries()[0].text, assertText("getEnumValueByName", 308));
    EXPECT_EQ(env.messageBoxes().entries()[1].text, assertText("getEnumNameByValue", 321));
    EXPECT_EQ(env.messageBoxes().entries()[2].text, assertText("getImageFileName", 213));
    EXPECT_EQ(env.messageBoxes().entries()[2].title, "Assert error");
}

TEST(PropsParserTest, AMissingFileLeavesEveryKindWithoutPicture) {
    testing_env::GameTestEnv env("files");
    PropsParser* parser = PropsParser::getParser();
    EXPECT_TRUE(
        env.log().contains("PropsParser::PropsParser --> file [config/props.txt] size is 0"));
    ASSERT_EQ(env.messageBoxes().entries().size(), 1u);
    EXPECT_EQ(env.messageBoxes().entries()[0].text, assertText("PropsParser", 31));
    env.messageBoxes().clear();
    for (int value = 0; value < kPropsTypeNone; ++value)
        EXPECT_EQ(parser->getImageFileName(static_cast<PropsType>(value)), "");
    // Without the file no picture table is built, so each lookup asserts once. The box from
    // loading was cleared before and does not count.
    EXPECT_EQ(env.messageBoxes().entries().size(), static_cast<std::size_t>(kPropsTypeNone));
    // Names are compiled in and still work.
    EXPECT_EQ(parser->getEnumNameByValue(Props_Key), "Props_Key");
}

// One member of the wrong type is dropped on its own, logged; the element's other texts apply.
TEST(PropsParserTest, ABadMemberDropsOnlyItself) {
    testing_env::GameTestEnv env;
    // Makes the parser read the file written next. Both steps must come before getParser(), which
    // performs the load.
    engine::FileUtils::getInstance()->setResourceRoot(env.writableDir());
    // The write returns the file's path, or an empty one on failure. The adjacent literals join
    // into a single JSON text.
    ASSERT_FALSE(
        env.writeWritableFile("config/props.txt",
                              R"({"describs":[{"enumName":"Props_Key","desc":["x"],)"
                              R"("doubleClikedMsg":{"a":1},"gettedMsg":"You found a key.",)"
                              R"("useItemClikedMusic":[],"gettedMusic":"key_get.wav"}]})")
            .empty());
    PropsParser* parser = PropsParser::getParser();
    EXPECT_EQ(parser->getDescribe(Props_Key), "");
    EXPECT_EQ(parser->getDoubleClickedString(Props_Key), "");
    EXPECT_EQ(parser->getUseItemClickedMusicFile(Props_Key), "");
    EXPECT_EQ(parser->getAddString(Props_Key), "You found a key.");
    EXPECT_EQ(parser->getAddMusicFile(Props_Key), "key_get.wav");
    for (const char* key : {"desc", "doubleClikedMsg", "useItemClikedMusic"})
        EXPECT_TRUE(env.log().contains(std::string("PropsParser::init_describ --> [Props_Key] \"") +
                                       key + "\" is not a string"))
            << key;
}

// Files that are not a sound catalogue: the load never crashes and gives its logged failure.
struct BadPropsFile {
    const char* name;
    // A std::string, because one case is assembled at run time from 200000 brackets.
    std::string content;
    const char* logLine;  // a line that must be logged
    bool picturesLoaded;  // whether the image table was still built
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const BadPropsFile& c, std::ostream* os) {
    *os << c.name;
}

class PropsParserBadFileTest : public ::testing::TestWithParam<BadPropsFile> {};

TEST_P(PropsParserBadFileTest, LoadsWhatItCanAndLogsTheFailure) {
    testing_env::GameTestEnv env;
    engine::FileUtils::getInstance()->setResourceRoot(env.writableDir());
    ASSERT_FALSE(env.writeWritableFile("config/props.txt", GetParam().content).empty());
    PropsParser* parser = PropsParser::getParser();
    EXPECT_TRUE(env.log().contains(GetParam().logLine)) << GetParam().name;
    // A file that fails as a whole leaves no pictures, while one that parses keeps them even if
    // its list of texts is unusable.
    EXPECT_EQ(parser->getImageFileName(Props_Key).empty(), !GetParam().picturesLoaded);
    // Holds for every case: where a file names this kind, the entry is cut short or stands outside
    // a list, so it is never applied.
    EXPECT_EQ(parser->getDescribe(Props_Chicken), "Unkown-Cliked Msg!");
}

// Shared by four cases, including a root that is an array: that is valid JSON but is reported in
// the same way.
const char* const kParseError =
    "PropsParser::PropsParser --> file [config/props.txt] json parse Error!";

// The first five files are rejected whole and leave no pictures. The last three parse, so only
// their unusable parts are lost. The deeply nested case guards against a parser that recurses once
// per bracket and runs out of stack.
INSTANTIATE_TEST_SUITE_P(
    Files, PropsParserBadFileTest,
    ::testing::Values(
        BadPropsFile{"empty", "", "PropsParser::PropsParser --> file [config/props.txt] size is 0",
                     false},
        BadPropsFile{"truncated", R"({"describs":[{"enumName":"Props_Chic)", kParseError, false},
        BadPropsFile{"deep_nesting", std::string(100000, '[') + std::string(100000, ']'),
                     kParseError, false},
        BadPropsFile{"number_beyond_double",
                     R"({"describs":[{"enumName":"Props_Key","desc":1e999}]})", kParseError, false},
        BadPropsFile{"root_is_array", R"([{"describs":[]}])", kParseError, false},
        BadPropsFile{"describs_not_array", R"({"describs":{"enumName":"Props_Chicken"}})",
                     "desRoot is null or is not an array!", true},
        BadPropsFile{"wrong_types",
                     R"({"describs":[{"enumName":17,"desc":"x"},{"enumName":"Props_Key","desc":5},)"
                     R"("not an object"]})",
                     "PropsParser::init_describ --> skip a bad element", true},
        BadPropsFile{"invalid_utf8_and_a_list_as_text",
                     "{\"describs\":[{\"enumName\":\"Props_Key\",\"desc\":\"\xff\xfe\xc3\","
                     "\"gettedMsg\":[123456789012345678901234567890]}]}",
                     "PropsParser::init_describ --> [Props_Key]", true}),
    [](const ::testing::TestParamInfo<BadPropsFile>& info) {
        // The test framework accepts only letters, digits and underscores here, so the case names
        // must keep to them.
        return std::string(info.param.name);
    });

}  // namespace
