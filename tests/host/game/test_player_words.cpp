/*
 * Checks how a script action becomes a sentence for the player and how hints are stored.
 * HintStep::of turns the action text and a window tag into a step that holds no language, and
 * playerWords tells that step with the names of a ContentNames table, in English or Chinese. The
 * tests run on small hand-made tables first and then on the shipped content. The rest covers the
 * JSON form of a step and the hint file, which HintTable either loads or refuses with a problem
 * text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/scratch_path.h"
#include "host/game/HintTable.h"
#include "host/game/PlayerWords.h"

using host::ContentNames;
using host::HintStep;
using host::HintTable;
using host::Language;
using host::playerWords;

namespace {

namespace fs = std::filesystem;

// The flag beside a window name is closeUp and the one beside a hotspot name is person. They
// choose the wording: "In the corridor" but "At the wall clock", "give the old lady" but "use a
// screwdriver on the clock back".
ContentNames corridor() {
    ContentNames names;
    names.windows[1000006] = {"the corridor", false};
    names.windows[1100003] = {"the wall clock", true};
    names.hotspots[4000003] = {"the old lady", true};
    names.hotspots[3000004] = {"the clock back", false};
    names.hotspots[2000605] = {"the trash can", false};
    names.items["Props_Ring_WC"] = "a ring";
    names.items["Props_Screwdriver"] = "a screwdriver";
    names.items["Props_Wanglaoji"] = "a can of herbal tea";
    return names;
}

// Holds the same tags, flags and item keys as corridor(), so one step can be told from either
// table and only the words differ.
ContentNames corridorInChinese() {
    ContentNames names;
    names.windows[1000006] = {"走廊", false};
    names.windows[1100003] = {"挂钟", true};
    names.hotspots[4000003] = {"老太太", true};
    names.hotspots[3000004] = {"挂钟的后盖", false};
    names.hotspots[2000605] = {"垃圾桶", false};
    names.items["Props_Ring_WC"] = "戒指";
    names.items["Props_Screwdriver"] = "螺丝刀";
    names.items["Props_Wanglaoji"] = "一罐凉茶";
    return names;
}

// One action with the tag of the window it is taken in, and the sentence expected in each
// language.
struct WordsCase {
    const char* action;
    int window;
    const char* english;
    const char* chinese;
};

// Every kind of step, told in both languages from the same step.
TEST(PlayerWords, NameTheRoomAndTheThingsAsThePlayerSeesThem) {
    const WordsCase cases[] = {
        {"drag-item Props_Ring_WC to-hotspot 4000003", 1000006,
         "In the corridor: give the old lady a ring", "在走廊：把戒指给老太太"},
        {"drag-item Props_Screwdriver to-hotspot 3000004", 1100003,
         "At the wall clock: use a screwdriver on the clock back",
         "在挂钟前：对挂钟的后盖使用螺丝刀"},
        {"tap-hotspot 2000605", 1000006, "In the corridor: tap the trash can",
         "在走廊：点一下垃圾桶"},
        {"tap-prop Props_Ring_WC", 1000006, "In the corridor: pick up a ring", "在走廊：捡起戒指"},
        // The bag's steps are taken anywhere, and a fold of the bar after them is no step.
        {"use-item Props_Wanglaoji\nclose-bar", 1000006,
         "Use a can of herbal tea (the use button in the bag)", "使用一罐凉茶（背包里的使用按钮）"},
        {"drag-item Props_Ring_WC to-item Props_Screwdriver", 1000006,
         "Combine a ring with a screwdriver in the bag", "在背包里把戒指和螺丝刀放在一起"},
        {"close-pop", 1100003, "Step back from the wall clock", "离开挂钟"},
        {"tap-local 406 289", 1100003, "At the wall clock: put the tiles in order",
         "在挂钟前：把图块拼好"},
        // A window without a name leaves the place out rather than inventing one.
        {"tap-hotspot 4000003", 1234567, "Tap the old lady", "点一下老太太"},
        // What no player's words describe is told as it is.
        {"wait 2", 1000006, "wait 2", "wait 2"},
    };
    const ContentNames english = corridor();
    const ContentNames chinese = corridorInChinese();
    for (const WordsCase& c : cases) {
        const HintStep step = HintStep::of(c.action, c.window);
        EXPECT_EQ(playerWords(step, english, Language::English), c.english) << c.action;
        EXPECT_EQ(playerWords(step, chinese, Language::Chinese), c.chinese) << c.action;
        // The overload that takes the raw action and window must agree with the one that takes a
        // step, and both tell English when no language is passed.
        EXPECT_EQ(playerWords(c.action, c.window, english), c.english) << c.action;
    }
}

// A step survives hints.json as it was, and what is no step is refused rather than guessed.
TEST(HintStep, KeepsEveryPartThroughItsJson) {
    // The use-item action holds a line break and a second command, which must come back from the
    // JSON unchanged too.
    for (const char* action :
         {"drag-item Props_Ring_WC to-hotspot 4000003", "drag-item Props_Key to-item Props_Paper",
          "tap-prop Props_Key", "use-item Props_Mask\nclose-bar", "close-pop",
          "drag-local 1 2 3 4"}) {
        const HintStep step = HintStep::of(action, 1000006);
        EXPECT_EQ(HintStep::fromJson(step.toJson()), step) << action;
    }
    // Both objects start as valid JSON and are broken in one place, so the refusal can only come
    // from the unknown kind or the absent "do". The third bad value is a plain sentence instead of
    // an object.
    Json::Value unknown = HintStep::of("tap-hotspot 1", 1).toJson();
    unknown["kind"] = "fly";
    Json::Value noAction = HintStep::of("tap-hotspot 1", 1).toJson();
    noAction.removeMember("do");
    for (const Json::Value& bad : {Json::Value("In the hall: tap the nurse"), unknown, noAction})
        EXPECT_FALSE(HintStep::fromJson(bad)) << bad.toStyledString();
}

// The shipped content names every window, hotspot and item a hint can name, in both languages.
TEST(PlayerWords, TheShippedContentNamesEverythingAHintCanName) {
    const ContentNames english = ContentNames::read(EMBERVALE_SOURCE_RESOURCES);
    const ContentNames chinese = ContentNames::read(EMBERVALE_SOURCE_RESOURCES, Language::Chinese);
    EXPECT_EQ(english.windows.at(1000006).name, "the corridor");
    EXPECT_TRUE(english.windows.at(1100003).closeUp);
    EXPECT_TRUE(english.hotspots.at(4000003).person);
    EXPECT_EQ(english.items.at("Props_Key"), "a small key");
    EXPECT_EQ(chinese.items.at("Props_Key"), "小钥匙");
    // Chinese keeps what the window files say of the things, and names every one of them.
    EXPECT_TRUE(chinese.windows.at(1100003).closeUp);
    EXPECT_TRUE(chinese.hotspots.at(4000003).person);
    // at() throws when the Chinese table lacks a tag, which fails the test, and the comparison
    // catches a name that is the same as the English one. The loops below do the same for hotspots
    // and items.
    for (const auto& [tag, window] : english.windows)
        EXPECT_NE(chinese.windows.at(tag).name, window.name) << tag;
    for (const auto& [tag, hotspot] : english.hotspots)
        EXPECT_NE(chinese.hotspots.at(tag).name, hotspot.name) << tag;
    for (const auto& [kind, name] : english.items)
        EXPECT_NE(chinese.items.at(kind), name) << kind;
    const HintStep give = HintStep::of("drag-item Props_Ring_Rubbish to-hotspot 4000003", 1000006);
    EXPECT_EQ(playerWords(give, english), "In the corridor: give the old lady a ring");
    EXPECT_EQ(playerWords(give, chinese, Language::Chinese), "在走廊：把戒指给老太太");
}

// Gives each test a scratch directory of its own, removed again in TearDown.
class HintTableFile : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing_env::freshScratchPath("embervale-hints");
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The temporary stream is closed at the end of its statement, so the file is complete before
    // its path is handed to load().
    std::string write(const std::string& text) {
        const fs::path path = dir_ / HintTable::kFileName;
        std::ofstream(path) << text;
        return path.string();
    }
    fs::path dir_;
};

TEST_F(HintTableFile, ReadsTheStepsItsWriterWrote) {
    const std::map<std::string, HintStep> steps = {
        {"00000000000000aa", HintStep::of("tap-hotspot 4000001", 1000005)},
        {"00000000000000bb", HintStep::of("use-item Props_Mask", 1000003)},
    };
    Json::StreamWriterBuilder compact;
    HintTable table;
    ASSERT_TRUE(table.load(write(Json::writeString(compact, HintTable::tableJson(steps)))))
        << table.problem();
    // The count shows that both entries were taken; the parts of a step are compared in
    // KeepsEveryPartThroughItsJson.
    EXPECT_EQ(table.size(), 2u);
}

// A table of another shape says what it is instead of crashing or answering nonsense.
TEST_F(HintTableFile, RefusesOtherFormatsAndSaysWhy) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // In order: a table with no format number, a higher format number, the right number with an
    // array for the hints, JSON cut short, and valid JSON that is no object. Each problem is only
    // a part of the full message.
    const Case cases[] = {
        {R"({"0123456789abcdef": "In ward 3: tap the pillow"})", "first format"},
        {R"({"format": 3, "hints": {}})", "this game reads format 2"},
        {R"({"format": 2, "hints": []})", "this game reads format 2"},
        {"{\"format\": 2, \"hints\": {", "is not a hint table"},
        {"[1, 2]", "is not a hint table"},
    };
    for (const Case& c : cases) {
        HintTable table;
        EXPECT_FALSE(table.load(write(c.text))) << c.text;
        EXPECT_NE(table.problem().find(c.problem), std::string::npos)
            << c.text << ": " << table.problem();
        // A refused file leaves no entries behind.
        EXPECT_EQ(table.size(), 0u);
    }
    HintTable none;
    // Even the directory is absent here, and the problem says "missing", so a file that is not
    // there can be told from one that is malformed.
    EXPECT_FALSE(none.load((dir_ / "absent" / HintTable::kFileName).string()));
    EXPECT_NE(none.problem().find("missing"), std::string::npos);
}

}  // namespace
