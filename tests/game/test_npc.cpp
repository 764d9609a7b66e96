/*
 * Checks hotspots (NPC), their states, the window that groups them and the text forms of window
 * types. A hotspot holds a list of states and an active flag. Changing either can play a sound,
 * place the sprite and tell a listener, and the order of these steps differs between the two kinds
 * of change. A recording sprite and a recording listener write to one shared sequence, so the
 * tests can compare that order directly. Assertions are read from the recorded message boxes and
 * warnings from the log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Music.h"
#include "NPC.h"
#include "ResourcePathManager.h"
#include "common/game/game_test_env.h"
#include "engine/file_utils.h"
#include "engine/sprite.h"

namespace {

using Sequence = std::vector<std::string>;

// A sprite that notes every placement (the first step of a sprite sync) together with the number
// of sounds played so far, so the order of sound and sync can be read from one sequence.
class RecordingSprite : public engine::Sprite {
  public:
    // Sequence and backend are held by reference, so both must outlive the sprite.
    RecordingSprite(Sequence& sequence, engine::RecordingAudioBackend& audio)
        : sequence_(sequence), audio_(audio) {}
    // Notes the call and then passes it on, so the sprite really moves and tests can also check
    // its position. An entry of sync@1 means that one effect had been played before this
    // placement.
    void setPosition(const engine::Vec2& p) override {
        sequence_.push_back("sync@" + std::to_string(audio_.callsNamed("playEffect").size()));
        engine::Sprite::setPosition(p);
    }

  private:
    Sequence& sequence_;
    engine::RecordingAudioBackend& audio_;
};

// Writes entries such as state2@1, meaning that the listener heard of the state with tag 2 after
// one effect had been played. The number counts all effects the backend has recorded, so clearing
// the sequence does not set it back to 0.
class RecordingListener : public NPC_CallBack {
  public:
    RecordingListener(Sequence& sequence, engine::RecordingAudioBackend& audio)
        : sequence_(sequence), audio_(audio) {}
    void onNPCStateChanged(NPC* npc) override {
        sequence_.push_back("state" + std::to_string(npc->getCurrentState()->getTag()) + "@" +
                            sounds());
    }
    void onNPCActiveChanged(NPC* npc) override {
        sequence_.push_back(std::string(npc->isAct() ? "active" : "sleep") + "@" + sounds());
    }

  private:
    std::string sounds() const { return std::to_string(audio_.callsNamed("playEffect").size()); }
    Sequence& sequence_;
    engine::RecordingAudioBackend& audio_;
};

// Pictures of distinct sizes, so the sprite's size tells which one it shows.
constexpr int kActiveSide = 4;
// Each side differs from the other two, so a width of 8 can only mean the sleep picture.
constexpr int kSleepSide = 8;
constexpr int kOtherSide = 16;

class NpcTest : public ::testing::Test {
  protected:
    // The resource root is moved to the writable folder before the pictures are written there, so
    // the states load these files under the path the resource manager gives for their names.
    void SetUp() override {
        engine::FileUtils::getInstance()->setResourceRoot(env.writableDir());
        for (auto [name, side] : {std::pair{"act.png", kActiveSide},
                                  {"sleep.png", kSleepSide},
                                  {"other.png", kOtherSide}}) {
            ASSERT_FALSE(
                env.writeWritablePng(ResourcePathManager::getManager()->getPath(name), side, side)
                    .empty());
        }
        // The fixture keeps the creating reference until TearDown, so the sprite outlives a
        // hotspot made inside a test body.
        sprite = new RecordingSprite(sequence, env.audio());
    }
    void TearDown() override { sprite->release(); }

    // A state with both pictures, a sound for each transition and no position of its own.
    NPC_State* makeState(int tag, const std::string& file = "act.png",
                         const std::string& sleepFile = "sleep.png") {
        auto state =
            std::make_unique<NPC_State>("msg" + std::to_string(tag), file, sleepFile, nullptr);
        state->setTag(tag);
        // The sound names carry the tag, so a recorded effect tells both the state and the kind of
        // change: tag 2 gives state2.wav, active2.wav and sleep2.wav.
        state->setMusicFile("state" + std::to_string(tag) + ".wav");
        state->setNpcActiveMusicFile("active" + std::to_string(tag) + ".wav");
        state->setNpcSleepMusicFile("sleep" + std::to_string(tag) + ".wav");
        // The fixture owns the states, and hotspots get plain pointers. These stay valid when the
        // vector grows, because growing moves the unique_ptr objects and not the states they point
        // to.
        states.push_back(std::move(state));
        return states.back().get();
    }

    // The board reaches from (10, 20) to (110, 70), and (60, 45) is where the sprite stands unless
    // the current state has a position of its own.
    std::unique_ptr<NPC> makeNpc(std::vector<NPC_State*> list) {
        return std::make_unique<NPC>(list, engine::Rect(10, 20, 100, 50), engine::Vec2(60, 45), 7,
                                     3, true);
    }

    float spriteSide() const { return sprite->getContentSize().width; }
    std::vector<std::string> effects() {
        std::vector<std::string> played;
        for (const auto& call : env.audio().callsNamed("playEffect"))
            played.push_back(call.text());
        return played;
    }

    testing_env::GameTestEnv env;
    Sequence sequence;
    RecordingSprite* sprite = nullptr;
    std::vector<std::unique_ptr<NPC_State>> states;
};

// New_Invalid has a proper text form, so converting it both ways raises no assertion. An unknown
// text and a number outside the enum give the same answer but raise one box each.
TEST(NewWindTypeTest, TextFormsRoundTripAndUnknownTextsAssert) {
    testing_env::GameTestEnv env;
    for (NewWindType type : {New_Invalid, New_Pop, New_Base})
        EXPECT_EQ(getType(getNewWindTypeString(type)), type);
    EXPECT_TRUE(env.messageBoxes().entries().empty());

    EXPECT_EQ(getType("New_Popup"), New_Invalid);
    EXPECT_EQ(getNewWindTypeString(static_cast<NewWindType>(5)), "New_Invalid");
    // The size is asserted first because the checks below index into the entries.
    ASSERT_EQ(env.messageBoxes().entries().size(), 2u);
    EXPECT_EQ(env.messageBoxes().entries()[0].text,
              "jni/../../Classes/GameLayerFactory function:getType line:49");
    EXPECT_EQ(env.messageBoxes().entries()[0].title, "Assert error");
    EXPECT_EQ(env.messageBoxes().entries()[1].text,
              "jni/../../Classes/GameLayerFactory function:getNewWindTypeString line:65");
}

TEST(NpcStateTest, ConstructorsMessagesAndPosition) {
    testing_env::GameTestEnv env;
    NPC_State many(std::vector<std::string>{"first", "second"}, "a.png", "b.png", nullptr);
    NPC_State one("only", "a.png", "b.png", nullptr);
    // An empty message list is allowed, and getMsg then answers an empty string instead of reading
    // a first element that is not there.
    NPC_State none(std::vector<std::string>{}, "", "", nullptr);
    NPC_State plain("hello", nullptr);
    EXPECT_EQ(many.getMsg(), "first");
    EXPECT_EQ(many.getMsgVec(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(one.getMsgVec(), std::vector<std::string>{"only"});
    EXPECT_EQ(none.getMsg(), "");
    EXPECT_EQ(plain.getFileName(), "");
    EXPECT_EQ(plain.getTag(), 0);
    EXPECT_FALSE(plain.isPosEnale());

    many.setTag(42);
    EXPECT_EQ(many.toString(), "NPC_State : tag = 42,fileName = a.png,sleepFileName = b.png");

    // Asking for a position that was never set asserts but still answers the stored point.
    EXPECT_EQ(plain.getPos(), engine::Vec2(0, 0));
    ASSERT_EQ(env.messageBoxes().entries().size(), 1u);
    EXPECT_EQ(env.messageBoxes().entries()[0].text,
              "jni/../../Classes/NPC function:getPos line:107");
    // Setting a position also turns its flag on, so the next getPos raises no box and the count
    // stays at 1.
    plain.setPos({3, 4});
    EXPECT_TRUE(plain.isPosEnale());
    EXPECT_EQ(plain.getPos(), engine::Vec2(3, 4));
    EXPECT_EQ(env.messageBoxes().entries().size(), 1u);
}

TEST(NpcConstructionTest, EmptyOrNullStateListsAssertAndLeaveNoCurrentState) {
    testing_env::GameTestEnv env;
    NPC empty(std::vector<NPC_State*>{}, engine::Rect(0, 0, 1, 1), {}, 1, 0, false);
    // The cast is needed to choose the constructor that takes a single state, since a bare nullptr
    // does not name a type. The two constructors assert at different places, so the order of the
    // boxes follows the order of construction.
    NPC null(static_cast<NPC_State*>(nullptr), engine::Rect(0, 0, 1, 1), {}, 1, 0, false);
    ASSERT_EQ(env.messageBoxes().entries().size(), 2u);
    EXPECT_EQ(env.messageBoxes().entries()[0].text, "jni/../../Classes/NPC function:NPC line:115");
    EXPECT_EQ(env.messageBoxes().entries()[1].text, "jni/../../Classes/NPC function:NPC line:132");
    // Every operation stays safe on such a hotspot.
    for (NPC* npc : {&empty, &null}) {
        EXPECT_EQ(npc->getCurrentState(), nullptr);
        EXPECT_EQ(npc->getCurrentStateIndex(), 0);
        EXPECT_EQ(npc->getPrevState(), nullptr);
        npc->nextState(true);
        npc->changeState(3, false);
        npc->setAct(true);
        npc->init();
    }
    EXPECT_TRUE(env.log().contains("NPC have no next state!"));
}

// The hotspot is still inactive, so the new state appears with its sleep picture. The count of 1
// in both entries shows that the sound came before the placement, and the listener is told last.
TEST_F(NpcTest, NotifiedStateChangePlaysSoundThenSyncsThenTellsTheListener) {
    NPC_State* first = makeState(1);
    NPC_State* second = makeState(2);
    auto npc = makeNpc({first, second});
    RecordingListener listener(sequence, env.audio());
    npc->setCallBack(&listener);
    npc->setRelativedSprite(sprite);
    // Attaching the sprite already places it once. Clearing here leaves just the entries caused by
    // the change under test.
    sequence.clear();

    npc->changeState(2, false);
    EXPECT_EQ(npc->getCurrentState(), second);
    EXPECT_EQ(sequence, (Sequence{"sync@1", "state2@1"}));
    EXPECT_EQ(effects(), std::vector<std::string>{"playEffect(sounds/state2.wav,false)"});
    EXPECT_EQ(spriteSide(), kSleepSide);
}

// Here the sprite is placed before the sound, the reverse of a state change: sync@0 comes first,
// then active@1. Going back to sleep adds sync@1 and sleep@2. The second setAct(true) adds
// nothing, since the flag already has that value.
TEST_F(NpcTest, ActivityChangeSyncsThenPlaysSoundThenTellsTheListenerOnce) {
    auto npc = makeNpc({makeState(1)});
    RecordingListener listener(sequence, env.audio());
    npc->setCallBack(&listener);
    npc->setRelativedSprite(sprite);
    sequence.clear();

    npc->setAct(true);
    npc->setAct(true);
    EXPECT_EQ(sequence, (Sequence{"sync@0", "active@1"}));
    EXPECT_EQ(spriteSide(), kActiveSide);
    npc->setAct(false);
    EXPECT_EQ(sequence, (Sequence{"sync@0", "active@1", "sync@1", "sleep@2"}));
    EXPECT_EQ(effects(), (std::vector<std::string>{"playEffect(sounds/active1.wav,false)",
                                                   "playEffect(sounds/sleep1.wav,false)"}));
    EXPECT_EQ(spriteSide(), kSleepSide);
}

// Two ways to cause no visible effect: asking for the current state, and asking for a silent
// change. The second still moves the state, so the hotspot and its sprite differ until the next
// placement.
TEST_F(NpcTest, SilentAndRepeatedChangesDoNothingVisible) {
    NPC_State* first = makeState(1);
    NPC_State* second = makeState(2);
    auto npc = makeNpc({first, second});
    RecordingListener listener(sequence, env.audio());
    npc->setCallBack(&listener);
    npc->setRelativedSprite(sprite);
    sequence.clear();

    npc->changeState(1, false);  // already current
    EXPECT_TRUE(sequence.empty());
    npc->changeState(2, true);  // silent: state moves, sprite keeps its picture
    EXPECT_EQ(npc->getCurrentState(), second);
    EXPECT_TRUE(sequence.empty());
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(spriteSide(), kSleepSide);
}

// After the silent change the sprite keeps its width of 8. Activating the hotspot places the
// sprite again and brings in the new state's picture, 16 wide.
TEST_F(NpcTest, SilentChangeShowsOnlyAtTheNextSync) {
    NPC_State* first = makeState(1);
    NPC_State* other = makeState(2, "other.png", "other.png");
    auto npc = makeNpc({first, other});
    npc->setRelativedSprite(sprite);
    npc->changeState(2, true);
    EXPECT_EQ(spriteSide(), kSleepSide);
    npc->setAct(true);
    EXPECT_EQ(spriteSide(), kOtherSide);
}

// The silent change leaves the sprite at (60, 45). Activation then asks for the active picture,
// whose name is empty, so the old one 8 wide stays while the sprite still moves to (300, 200).
TEST_F(NpcTest, EmptyPictureNameKeepsThePictureButMovesToTheStatePosition) {
    NPC_State* first = makeState(1);
    NPC_State* noActivePicture = makeState(2, "", "sleep.png");
    noActivePicture->setPos({300, 200});
    auto npc = makeNpc({first, noActivePicture});
    npc->setRelativedSprite(sprite);
    npc->changeState(2, true);
    EXPECT_EQ(sprite->getPosition(), engine::Vec2(60, 45));
    npc->setAct(true);
    EXPECT_EQ(spriteSide(), kSleepSide);
    EXPECT_EQ(sprite->getPosition(), engine::Vec2(300, 200));
}

// Tags may repeat in a list. The search runs from the front, so tag 5 finds index 1 and not index
// 2. An unknown tag leaves the current state alone and writes a warning.
TEST_F(NpcTest, ChangeStateFindsTheFirstMatchingTagAndWarnsOnUnknownTags) {
    NPC_State* first = makeState(1);
    NPC_State* twinA = makeState(5);
    NPC_State* twinB = makeState(5);
    auto npc = makeNpc({first, twinA, twinB});
    npc->changeState(5, false);
    EXPECT_EQ(npc->getCurrentState(), twinA);
    EXPECT_EQ(npc->getCurrentStateIndex(), 1);
    npc->changeState(99, false);
    EXPECT_EQ(npc->getCurrentState(), twinA);
    EXPECT_TRUE(
        env.log().contains("Waring : NPC::changeState --> can not found the State which tag = 99"));
}

// From the first of two states, the first call reaches the second state. The next call without
// wrapping stays there, and the last one wraps to the first. The message about no next state is
// logged at the end of the list even when wrapping follows, hence the count of 2.
TEST_F(NpcTest, NextStateAdvancesAndWrapsOnlyWhenAsked) {
    NPC_State* first = makeState(1);
    NPC_State* second = makeState(2);
    auto npc = makeNpc({first, second});
    RecordingListener listener(sequence, env.audio());
    npc->setCallBack(&listener);

    npc->nextState(false);
    EXPECT_EQ(npc->getCurrentState(), second);
    EXPECT_EQ(npc->getPrevState(), first);
    EXPECT_FALSE(env.log().contains("NPC have no next state!"));

    npc->nextState(false);  // last state, no wrap
    EXPECT_EQ(npc->getCurrentState(), second);
    EXPECT_EQ(env.log().count("NPC have no next state!"), 1u);

    npc->nextState(true);
    EXPECT_EQ(npc->getCurrentState(), first);
    // Having come here by wrapping does not count: the previous state is the one before it in the
    // list, and the first has none.
    EXPECT_EQ(npc->getPrevState(), nullptr);
    EXPECT_EQ(env.log().count("NPC have no next state!"), 2u);
    EXPECT_EQ(sequence, (Sequence{"state2@1", "state1@2"}));
}

// Wrapping on a list of one leads back to the state that is already current, so the listener is
// not told, though the message is still logged.
TEST_F(NpcTest, NextStateOnASingleStateNotifiesNothing) {
    auto npc = makeNpc({makeState(1)});
    RecordingListener listener(sequence, env.audio());
    npc->setCallBack(&listener);
    npc->nextState(true);
    EXPECT_TRUE(sequence.empty());
    EXPECT_TRUE(env.log().contains("NPC have no next state!"));
}

TEST_F(NpcTest, InitReturnsToTheFirstStateInactiveWithoutNotifying) {
    NPC_State* first = makeState(1);
    auto npc = makeNpc({first, makeState(2)});
    RecordingListener listener(sequence, env.audio());
    npc->setCallBack(&listener);
    npc->nextState(false);
    npc->setAct(true);
    // The sprite is attached after both changes, and its first placement is cleared. What remains
    // in the sequence comes from init() alone.
    npc->setRelativedSprite(sprite);
    sequence.clear();
    npc->init();
    EXPECT_EQ(npc->getCurrentState(), first);
    EXPECT_FALSE(npc->isAct());
    EXPECT_EQ(sequence, Sequence{"sync@2"});  // only the sync; the two earlier sounds stay two
    EXPECT_EQ(spriteSide(), kSleepSide);
}

// The board covers x from 10 to 110 and y from 20 to 70, with the limits included. The points
// outside miss one limit by 0.1, such as x = 9.9, and lie within the range of the other axis.
TEST_F(NpcTest, BoardContainsItsEdges) {
    auto npc = makeNpc({makeState(1)});  // board (10, 20) size 100 x 50
    struct Case {
        engine::Vec2 point;
        bool inside;
    };
    const Case cases[] = {
        {{10, 20}, true},    {{110, 70}, true},     {{110, 20}, true},    {{60, 45}, true},
        {{9.9f, 45}, false}, {{110.1f, 45}, false}, {{60, 70.1f}, false}, {{60, 19.9f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(npc->pointInMyRect(c.point), c.inside) << c.point.x << "," << c.point.y;
}

// Both hotspots carry tag 4. The one given to the constructor stands before the one pushed later,
// so it is found, and a tag that no hotspot has gives nullptr.
TEST(GameWindTest, FindsTheFirstHotspotWithATag) {
    testing_env::GameTestEnv env;
    // The wind takes addresses of these locals. They are declared before it, so they are destroyed
    // after it.
    NPC_State state("m", nullptr);
    NPC a(&state, {}, {}, 4, 0, false);
    NPC b(&state, {}, {}, 4, 1, false);
    GameWind wind("bg.png", &a, New_Pop, 1000010);
    wind.pushNPC(&b);
    EXPECT_EQ(wind.getNPC(4), &a);
    EXPECT_EQ(wind.getNPC(5), nullptr);
    EXPECT_EQ(wind.getNPCs().size(), 2u);
    EXPECT_EQ(wind.getMp3File(), "");
    EXPECT_EQ(wind.getRelativedBg(), nullptr);
    EXPECT_EQ(wind.getType(), New_Pop);
}

}  // namespace
