/*
 * Holds StoryProbe's state digest to its state key. A base game state is changed in one respect
 * per case, then key and digest are each compared with those of the unchanged state. The table
 * says which changes the key must notice, and the digest must agree with the key in every case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ContentTags.h"
#include "PropsParser.h"
#include "host/explorer/StoryProbe.h"
#include "host/game/GameState.h"

using host::GameState;
using host::explorer::StoryProbe;
using namespace ContentTags;

namespace {

// A game in the ward: a drawer open, a talker part way through his words, two items carried.
GameState wardGame() {
    GameState state;
    state.base = 1000003;
    state.windows = {1000003, 1100005};
    // The cases below pick these by position: 0 is the drawer, 1 the boy who is talking, 2 the
    // doctor. Reordering them would apply the changes to the wrong hotspot.
    state.hotspots = {{1100005, kNpcDrawer, kStateDrawerOpen, false, true, 1, true},
                      {1000003, kNpcBoy, 7009112, false, false, 1, true},
                      {1000003, kNpcDoctor, kStateIdle, true, false, 0, true}};
    state.bag = {Props_Key, Props_Mask};
    state.held = {Props_Key, Props_Mask};
    state.boardCells = {0, 0, 0, 0, 0, 0, 0, 0};
    state.rubbishLeft = 4;
    return state;
}

// The digest compared after every action stands for the state key: one digest exactly when
// one key, for changes the key keeps and for changes it leaves out.
TEST(StateDigest, EqualExactlyWhenTheStateKeyIs) {
    struct Case {
        const char* what;
        std::function<void(GameState&)> change;
        // True when the change must give another key, false when the key must stay the same.
        bool keyKeepsIt;
    };
    const std::vector<Case> cases = {
        {"the message", [](GameState& s) { s.message = "Hm."; }, false},
        {"the bar's order",
         [](GameState& s) {
             // The same two items the other way round: order does not count, but number does, as a
             // second Props_Key further down must change the key.
             s.bag = {Props_Mask, Props_Key};
         },
         false},
        {"the talker's place in his words", [](GameState& s) { s.hotspots[1].index = 2; }, false},
        {"the doctor's selection", [](GameState& s) { s.hotspots[2].active = true; }, false},
        {"the load order of the windows",
         [](GameState& s) {
             s.windows = {1100005, 1000003};
         },
         false},
        {"rubbish outside the trash can", [](GameState& s) { s.rubbishLeft = 3; }, false},
        {"the open drawer's selection", [](GameState& s) { s.hotspots[0].active = false; }, true},
        {"the doctor's place in one tag", [](GameState& s) { s.hotspots[2].index = 1; }, true},
        {"a talker whose states lead apart",
         [](GameState& s) {
             // The move from index 1 to 2 is the one ignored above for this same talker; with
             // statesAlike off, it has to count.
             s.hotspots[1].statesAlike = false;
             s.hotspots[1].index = 2;
         },
         true},
        {"an item more", [](GameState& s) { s.bag.push_back(Props_Key); }, true},
        {"a prop lying in sight", [](GameState& s) { s.lying = {Props_Wanglaoji}; }, true},
        {"the pop-up", [](GameState& s) { s.pop = 1100005; }, true},
        {"a mask worn", [](GameState& s) { s.masks = 1; }, true},
        {"a tile moved", [](GameState& s) { s.boardCells = {7, 3, 5, 8, 4, 2, 9, 1}; }, true},
        {"the rubbish in the trash can",
         [](GameState& s) {
             s.pop = kWindTrashCan;
             s.rubbishOverRing = {1};
         },
         true},
    };
    const GameState base = wardGame();
    const std::string baseKey = StoryProbe::compact(StoryProbe::stateKey(base));
    for (const Case& c : cases) {
        // Built afresh for every case, so that changes do not add up.
        GameState changed = wardGame();
        c.change(changed);
        const bool sameKey = StoryProbe::compact(StoryProbe::stateKey(changed)) == baseKey;
        const bool sameDigest = StoryProbe::stateDigest(changed) == StoryProbe::stateDigest(base);
        EXPECT_EQ(sameKey, !c.keyKeepsIt) << c.what;
        // Compared with the key's actual result, not with the table, so a wrong table entry fails
        // only the check above and a digest that strays from the key shows up here.
        EXPECT_EQ(sameDigest, sameKey) << c.what;
    }
}

}  // namespace
