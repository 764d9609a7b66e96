// Every text the shipped content can put on the message bar must fit on it: the bar shows one
// line in "simhei" at size 40 with its left edge on the screen's left edge, so a text wider
// than the design width runs off the screen. The texts are measured with the same label the
// bar uses, so a font or size change shows up here too.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "JsonReading.h"
#include "common/engine_test_env.h"
#include "engine/label.h"

namespace {

namespace fs = std::filesystem;

// The design screen is 1024 points wide; keep a margin so no text touches the right edge.
constexpr float kMaxMessageWidth = 1000.f;
const char* const kBarFont = "simhei";
constexpr float kBarFontSize = 40.f;

// One text of the content and where it comes from, for the failure message.
struct ContentText {
    std::string file;
    std::string key;
    std::string text;
};

// The source tree's content folder: the fixtures live in <src>/tests/fixtures.
fs::path contentConfigDir() {
    return fs::path(EMBERVALE_TEST_FIXTURES).parent_path().parent_path() / "Resources" / "config";
}

bool readJson(const fs::path& path, Json::Value& root, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return JsonReading::parse(text.str(), root, &error);
}

void addIfSet(std::vector<ContentText>& out, const std::string& file, const std::string& key,
              const Json::Value& value) {
    if (value.isString() && !value.asString().empty())
        out.push_back({file, key, value.asString()});
}

// The texts of a window file: every state's messages and its not-needed message.
void collectWindowTexts(const std::string& file, const Json::Value& wind,
                        std::vector<ContentText>& out) {
    for (const Json::Value& npc : wind["npc_vec"]) {
        const std::string hotspot = "hotspot " + npc["tag"].asString();
        for (const Json::Value& st : npc["NPC_State"]) {
            const std::string where = hotspot + " state " + st["tag"].asString();
            addIfSet(out, file, where + " notNeedThisMsg", st["notNeedThisMsg"]);
            for (const Json::Value& message : st["messagesVec"])
                addIfSet(out, file, where + " msg", message["msg"]);
        }
    }
}

// The props texts that reach the bar: the description, the use text and the text on getting it.
void collectPropsTexts(const std::string& file, const Json::Value& props,
                       std::vector<ContentText>& out) {
    for (const Json::Value& element : props["describs"]) {
        const std::string kind = element["enumName"].asString();
        for (const char* key : {"desc", "useItemClikedMsg", "gettedMsg"})
            addIfSet(out, file, kind + " " + key, element[key]);
    }
}

void collectStringTexts(const std::string& file, const Json::Value& strings,
                        std::vector<ContentText>& out) {
    for (const Json::Value& element : strings["strings"])
        addIfSet(out, file, element["key"].asString(), element["value"]);
}

// Reads every content file of `dir`; files that cannot be read are listed in `unreadable`.
std::vector<ContentText> collectContentTexts(const fs::path& dir,
                                             std::vector<std::string>& unreadable) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    std::vector<ContentText> texts;
    for (const fs::path& path : files) {
        const std::string name = path.filename().string();
        Json::Value root;
        std::string error;
        if (!readJson(path, root, error)) {
            unreadable.push_back(name + ": " + error);
            continue;
        }
        if (name == "props.txt")
            collectPropsTexts(name, root, texts);
        else if (name == "strings.txt")
            collectStringTexts(name, root, texts);
        else
            collectWindowTexts(name, root, texts);
    }
    return texts;
}

float barWidthOf(const std::string& text) {
    return engine::Label::create(text, kBarFont, kBarFontSize)->getContentSize().width;
}

class ContentMessagesTest : public ::testing::Test {
  protected:
    testing_env::EngineTestEnv env;
};

// The measure itself: a long sentence is over the limit and a short one under it, so the
// content test below is not passing because every label measures zero.
TEST_F(ContentMessagesTest, BarLabelWidthTellsLongFromShortText) {
    const float shortWidth = barWidthOf("Got a key!");
    const float longWidth = barWidthOf(
        "You wake in ward 3, burning with fever. To get out: see the doctor, take your "
        "medicine, mask up. Poke around!");
    EXPECT_GT(shortWidth, 50.f);
    EXPECT_LT(shortWidth, kMaxMessageWidth);
    EXPECT_GT(longWidth, kMaxMessageWidth);
    // Chinese text goes through the same font and is measured too.
    EXPECT_GT(barWidthOf("钥匙"), 40.f);
}

TEST_F(ContentMessagesTest, ContentFolderYieldsTextsFromEveryKindOfFile) {
    std::vector<std::string> unreadable;
    const std::vector<ContentText> texts = collectContentTexts(contentConfigDir(), unreadable);
    EXPECT_TRUE(unreadable.empty()) << (unreadable.empty() ? "" : unreadable.front());
    auto has = [&texts](const std::string& file, const std::string& key) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const ContentText& t) { return t.file == file && t.key == key; });
    };
    EXPECT_TRUE(has("strings.txt", "canDrink"));
    EXPECT_TRUE(has("props.txt", "Props_Wanglaoji_Smk useItemClikedMsg"));
    EXPECT_TRUE(has("props.txt", "Props_Mask gettedMsg"));
    EXPECT_TRUE(has("window_start.txt", "hotspot 2000001 state 7020001 msg"));
    EXPECT_TRUE(has("pop_Clock.txt", "hotspot 3000004 state 5000026 notNeedThisMsg"));
}

TEST_F(ContentMessagesTest, EveryContentTextFitsOnOneLineOfTheMessageBar) {
    std::vector<std::string> unreadable;
    const std::vector<ContentText> texts = collectContentTexts(contentConfigDir(), unreadable);
    ASSERT_FALSE(texts.empty()) << "no texts under " << contentConfigDir();
    for (const ContentText& t : texts) {
        EXPECT_EQ(t.text.find('\n'), std::string::npos)
            << t.file << " " << t.key << ": the bar shows one line: \"" << t.text << "\"";
        const float width = barWidthOf(t.text);
        EXPECT_LE(width, kMaxMessageWidth)
            << t.file << " " << t.key << " is " << width << " points wide: \"" << t.text << "\"";
    }
}

}  // namespace
