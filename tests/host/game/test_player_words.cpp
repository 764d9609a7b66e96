#include <gtest/gtest.h>

#include <string>

#include "host/game/PlayerWords.h"

using host::ContentNames;
using host::playerWords;

namespace {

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

struct WordsCase {
    const char* action;
    int window;
    const char* words;
};

TEST(PlayerWords, NameTheRoomAndTheThingsAsThePlayerSeesThem) {
    const WordsCase cases[] = {
        {"drag-item Props_Ring_WC to-hotspot 4000003", 1000006,
         "In the corridor: give the old lady a ring"},
        {"drag-item Props_Screwdriver to-hotspot 3000004", 1100003,
         "At the wall clock: use a screwdriver on the clock back"},
        {"tap-hotspot 2000605", 1000006, "In the corridor: tap the trash can"},
        {"tap-prop Props_Ring_WC", 1000006, "In the corridor: pick up a ring"},
        // The bag's steps are taken anywhere, and a fold of the bar after them is no step.
        {"use-item Props_Wanglaoji\nclose-bar", 1000006,
         "Use a can of herbal tea (the use button in the bag)"},
        {"drag-item Props_Ring_WC to-item Props_Screwdriver", 1000006,
         "Combine a ring with a screwdriver in the bag"},
        {"close-pop", 1100003, "Step back from the wall clock"},
        // A window without a name leaves the place out rather than inventing one.
        {"tap-hotspot 4000003", 1234567, "Tap the old lady"},
    };
    const ContentNames names = corridor();
    for (const WordsCase& c : cases)
        EXPECT_EQ(playerWords(c.action, c.window, names), c.words) << c.action;
}

// The shipped content names every window, hotspot and item a hint can name.
TEST(PlayerWords, TheShippedContentNamesEverythingAHintCanName) {
    const ContentNames names = ContentNames::read(EMBERVALE_SOURCE_RESOURCES);
    EXPECT_EQ(names.windows.at(1000006).name, "the corridor");
    EXPECT_TRUE(names.windows.at(1100003).closeUp);
    EXPECT_TRUE(names.hotspots.at(4000003).person);
    EXPECT_EQ(names.items.at("Props_Key"), "a small key");
    EXPECT_GE(names.windows.size(), 19u);
    EXPECT_EQ(names.items.size(), 18u);
    EXPECT_EQ(playerWords("drag-item Props_Ring_Rubbish to-hotspot 4000003", 1000006, names),
              "In the corridor: give the old lady a ring");
}

}  // namespace
