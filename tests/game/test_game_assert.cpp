/*
 * Checks that GameAssert::raise reports through a message box and then returns to its caller,
 * while TextAssert writes to the log alone. The environment collects the boxes in order, so a test
 * can raise several and compare them afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameAssert.h"
#include "TextAssert.h"
#include "common/game/game_test_env.h"

namespace {

TEST(GameAssertTest, ShowsTheFormattedTextTitledAssertErrorAndReturns) {
    testing_env::GameTestEnv env;
    GameAssert::raise("jni/../../Classes/NPC", "addState", 88);
    GameAssert::raise("jni/../../Classes/DeviceAdapter", "getDevelopPoint", 72);

    // Execution went on after the first box, so both are there, in order.
    const auto& boxes = env.messageBoxes().entries();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "jni/../../Classes/NPC function:addState line:88");
    EXPECT_EQ(boxes[0].title, "Assert error");
    EXPECT_EQ(boxes[1].text, "jni/../../Classes/DeviceAdapter function:getDevelopPoint line:72");
}

TEST(GameAssertTest, LongTextsAreNotCutAndNullTextsDoNotCrash) {
    testing_env::GameTestEnv env;
    // With the prefix this makes 618 characters, and the whole text is compared, so a fixed-size
    // buffer that cuts it would show.
    const std::string longSource = "jni/../../Classes/" + std::string(600, 'x');
    GameAssert::raise(longSource.c_str(), "f", -1);
    GameAssert::raise(nullptr, nullptr, 3);

    const auto& boxes = env.messageBoxes().entries();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, longSource + " function:f line:-1");
    // Null source and function names count as empty text, leaving the fixed words and the number
    // in place.
    EXPECT_EQ(boxes[1].text, " function: line:3");
}

TEST(TextAssertTest, LogsTheConditionAndTextOnlyAndNeverRaisesABox) {
    testing_env::GameTestEnv env;
    TextAssert(true, "texture ok");
    TextAssert(false, "100%s missing");

    EXPECT_TRUE(env.log().contains("TextAssert(TRUE,texture ok)"));
    // The text is logged as it stands, never used as a format.
    EXPECT_TRUE(env.log().contains("TextAssert(FALSE,100%s missing)"));
    EXPECT_TRUE(env.messageBoxes().entries().empty());
}

}  // namespace
