/*
 * Checks how the string table is loaded from config/strings.txt and looked up, and what a bad file
 * does. Each test sets up an environment that decides which file is read, calls init, then
 * inspects the static table, the log and the message boxes. The table is shared by all the tests
 * here, so what init leaves in it matters to the next reader.
 */
#include <gtest/gtest.h>

#include <string>

#include "KroStrings.h"
#include "common/game/game_test_env.h"
#include "engine/file_utils.h"

namespace {

TEST(KroStringsTest, LooksUpTextsWithTheFirstEntryWinning) {
    testing_env::GameTestEnv env("strings");
    EXPECT_EQ(KroStrings::getValue("needKey"), "");  // before init
    ASSERT_TRUE(KroStrings::init());
    EXPECT_TRUE(env.log().contains("KroStrings::init success !"));
    EXPECT_EQ(KroStrings::getValue("needKey"), "It is locked.");
    EXPECT_EQ(KroStrings::getValue("guiziOK"), "Open!");
    EXPECT_EQ(KroStrings::getValue(""), "no key");
    EXPECT_EQ(KroStrings::getValue("noValue"), "");
    EXPECT_EQ(KroStrings::getValue("unknown"), "");
    // Counted after the lookups on purpose: a getValue that inserted unknown keys, as a map's
    // operator[] does, would raise the number.
    EXPECT_EQ(KroStrings::data.size(), 4u);
}

TEST(KroStringsTest, AnEmptyFileGivesAnEmptyTable) {
    testing_env::GameTestEnv env("strings_empty");
    // A planted entry shows that init drops the old table even when the file brings nothing new.
    KroStrings::data["stale"] = "from before";
    EXPECT_TRUE(KroStrings::init());
    EXPECT_TRUE(KroStrings::data.empty());
    EXPECT_TRUE(
        env.log().contains("KroStrings::init ----> file [config/strings.txt] have no content."));
}

TEST(KroStringsTest, AMissingFileReadsAsAnEmptyOne) {
    testing_env::GameTestEnv env("files");
    // The result is true, as for an empty file, so a caller can't tell the two apart by the return
    // value or the log line.
    EXPECT_TRUE(KroStrings::init());
    EXPECT_TRUE(KroStrings::data.empty());
    EXPECT_TRUE(
        env.log().contains("KroStrings::init ----> file [config/strings.txt] have no content."));
}

// Every kind of bad text: none crashes; each gives its logged answer.
TEST(KroStringsTest, BadFilesNeverCrashAndGiveTheLoggedFailure) {
    testing_env::GameTestEnv env;
    // Points resource loading at the writable directory, so that init reads the file each case
    // writes below.
    engine::FileUtils::getInstance()->setResourceRoot(env.writableDir());
    const std::string assertText = "jni/../../Classes/KroStrings function:init line:32";
    struct Case {
        const char* name;
        std::string content;
        bool ok;
        std::size_t entries;
    };
    // Bad syntax or a number out of range fails the whole file and leaves no entries. Valid JSON
    // of the wrong form succeeds and only loses the unusable items: of four items in the wrong
    // types case, one has two string fields and is kept. 1e400 exceeds a double's range, while the
    // 30-digit integer does not.
    const Case cases[] = {
        {"truncated", R"({"strings":[{"key":"a","val)", false, 0},
        {"deep nesting", std::string(50000, '{') + std::string(50000, '}'), false, 0},
        {"root is an array", R"([{"key":"a","value":"b"}])", false, 0},
        {"no strings member", R"({"other":[]})", true, 0},
        {"strings is an object", R"({"strings":{"key":"a","value":"b"}})", true, 0},
        {"wrong types are skipped",
         R"({"strings":[{"key":{},"value":"b"},{"key":"k","value":[]},)"
         R"(7,{"key":"good","value":"kept"}]})",
         true, 1},
        {"number beyond double", R"({"strings":[{"key":"n","value":1e400}]})", false, 0},
        {"invalid utf-8, and a huge number kept as text",
         "{\"strings\":[{\"key\":\"\xc3\x28\",\"value\":\"\xff\"},"
         "{\"key\":\"n\",\"value\":123456789012345678901234567890}]}",
         true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One environment serves all the cases, so old log lines and boxes would otherwise count
        // for the next case.
        env.log().clear();
        env.messageBoxes().clear();
        // If the write failed, init would read the previous case's file, so the test stops here.
        ASSERT_FALSE(env.writeWritableFile("config/strings.txt", c.content).empty());
        EXPECT_EQ(KroStrings::init(), c.ok);
        EXPECT_EQ(KroStrings::data.size(), c.entries);
        if (c.ok) {
            EXPECT_TRUE(env.log().contains("KroStrings::init success !"));
            EXPECT_TRUE(env.messageBoxes().entries().empty());
        } else {
            EXPECT_TRUE(
                env.log().contains("KroStrings::init,reader.parse failed! [config/strings.txt]"));
            ASSERT_EQ(env.messageBoxes().entries().size(), 1u);
            EXPECT_EQ(env.messageBoxes().entries()[0].text, assertText);
        }
    }
    // Reads the table left by the last case, so the invalid UTF-8 case must stay last. The bytes
    // come back unrepaired.
    EXPECT_EQ(KroStrings::getValue("\xc3\x28"), "\xff");
}

}  // namespace
