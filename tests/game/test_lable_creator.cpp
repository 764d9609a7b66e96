/*
 * Checks that the label creator is one shared object and that the labels it makes keep the text,
 * font name and size they were asked for.
 */
#include <gtest/gtest.h>

#include <string>

#include "LableCreator.h"
#include "common/game/game_test_env.h"
#include "engine/label.h"

namespace {

TEST(LableCreatorTest, CreatesLabelsInTheNamedFont) {
    testing_env::GameTestEnv env;
    LableCreator* creator = LableCreator::getCreator();
    EXPECT_EQ(creator, LableCreator::getCreator());
    engine::Label* label = creator->createByUTF8("\xE7\x97\x85\xE6\x88\xBF", "simhei", 20.f);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "\xE7\x97\x85\xE6\x88\xBF");
    EXPECT_EQ(label->getFontName(), "simhei");
    EXPECT_FLOAT_EQ(label->getFontSize(), 20.f);
}

// The content is UTF-8 throughout: text handed over as GBK reaches the screen as it came.
TEST(LableCreatorTest, GbkTextReachesTheLabelUnchanged) {
    testing_env::GameTestEnv env;
    // The last three bytes are one UTF-8 character, which a real conversion from GBK would change.
    // Plain ASCII such as "exit" below has the same bytes in both encodings.
    std::string text = "ward \xE7\x97\x85";
    EXPECT_EQ(LableCreator::getCreator()->GBKToUTF8(text, "gbk", "utf-8"), 0);
    EXPECT_EQ(text, "ward \xE7\x97\x85");
    engine::Label* label = LableCreator::getCreator()->createByGBK("exit", "Arial", 16.f);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "exit");
    EXPECT_EQ(label->getFontName(), "Arial");
}

}  // namespace
