/*
 * Loads window texts through GameLayerFactory and compares the resulting windows, hotspots and
 * states, the JSON written back from them, and the log lines and message boxes left by faulty
 * input. The factory reads its files from the resource root, so a test that swaps files calls
 * useWindowSet before getFactory. The first tests use the fixture set as it stands, the fault
 * tests replace some of its files, and the last group hands single texts to parseGameWind. Log and
 * boxes belong to the test environment and pile up until cleared, so tests clear them before
 * checking one step alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "GameLayerFactory.h"
#include "GameRecover.h"
#include "JsonReading.h"
#include "ResourcePathManager.h"
#include "common/game/game_test_env.h"
#include "engine/file_utils.h"
#include "engine/sprite.h"

namespace {

namespace fs = std::filesystem;

// Compared as part of the whole box text, so it has to match the reported path character by
// character, the "jni/../../" included.
const std::string kSource = "jni/../../Classes/GameLayerFactory";

// assertText("parsePNC", 440) gives "jni/../../Classes/GameLayerFactory function:parsePNC
// line:440". The number is a literal in each expectation, so moving the asserting code in the
// factory means updating the tests too.
std::string assertText(const std::string& function, int line) {
    return kSource + " function:" + function + " line:" + std::to_string(line);
}

// Uses the window set of the fixtures with some files replaced (or removed, for a null text),
// from a copy under the writable directory.
void useWindowSet(testing_env::GameTestEnv& env,
                  const std::map<std::string, const char*>& replaced = {}) {
    // Has to be the same folder as the "res/config/" prefix passed to writeWritableFile below,
    // which is relative to the writable directory. Otherwise replacements would land beside the
    // copied set instead of in it.
    const std::string root = env.writableDir() + "/res";
    fs::create_directories(root + "/config");
    // copy_file without options throws when the target exists, so this works once per writable
    // directory; a second call on the same directory would fail here.
    for (const auto& entry :
         fs::directory_iterator(testing_env::GameTestEnv::gameFixture("windows/config")))
        fs::copy_file(entry.path(), root + "/config/" + entry.path().filename().string());
    for (const auto& [name, text] : replaced) {
        // Removing a name the fixtures don't have is no error, so an entry may also add a new
        // file.
        fs::remove(root + "/config/" + name);
        // Tests the pointer and not the length: nullptr leaves the file missing, while "" creates
        // a file of zero bytes. The factory reports these two cases differently.
        if (text)
            env.writeWritableFile("res/config/" + name, text);
    }
    // Switched last, when the copy is complete, so nothing can be loaded from a half-filled
    // folder.
    engine::FileUtils::getInstance()->setResourceRoot(root);
}

// Keeps the order of the boxes. Comparing the whole list therefore also fails on an extra, missing
// or reordered assertion, which a search for one text would not notice.
std::vector<std::string> boxTexts(testing_env::GameTestEnv& env) {
    std::vector<std::string> texts;
    for (const auto& entry : env.messageBoxes().entries())
        texts.push_back(entry.text);
    return texts;
}

// GoogleTest creates a new fixture object for each test, so the environment is set up again before
// every body and no log line or box carries over.
class GameLayerFactoryTest : public ::testing::Test {
  protected:
    testing_env::GameTestEnv env{"windows"};
};

TEST_F(GameLayerFactoryTest, BuildsEveryWindowOfTheConfigurationInOrder) {
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    EXPECT_TRUE(env.messageBoxes().entries().empty());
    EXPECT_TRUE(env.log().contains("needRecover = False"));
    const std::vector<int> tags = factory->getLoadedGameWindTagVec();
    // Stops the test here on a wrong count, since the indexing below would otherwise read past the
    // end of the vector.
    ASSERT_EQ(tags.size(), 19u);
    EXPECT_EQ(tags[0], 1000003);
    EXPECT_EQ(tags[3], 1000004);
    // Position i of the tags must belong to position i of the configured names, so this checks the
    // loading order as well as the pairing of tag and file.
    for (std::size_t i = 0; i < tags.size(); ++i) {
        EXPECT_EQ(factory->getGameWindConfigFileName(tags[i]),
                  GameLayerFactory::getConfigFileNames()[i]);
        ASSERT_NE(factory->getGameWind(tags[i]), nullptr);
    }
    EXPECT_EQ(factory->getGameWind(1000004)->getType(), New_Pop);
    // The first window, 1000003, has a state that opens 1000004, which is loaded fourth. The
    // target doesn't exist yet when that state is parsed, so the link is made after loading, and
    // this line is the sign of it.
    EXPECT_TRUE(env.log().contains("Delay bind gameWind --> Tag = 1000004 success!"));
    EXPECT_TRUE(env.log().contains(
        "Infor : GameLayerFactory::GameLayerFactory --> parse file[window_EndBaozi.txt] Success!"));
}

// Emptied without a rebuild, the registry finds nothing, and a window parsed next is the only
// one it holds (its tag is one the configuration had too).
TEST_F(GameLayerFactoryTest, DestroyingEveryWindowLeavesAnEmptyRegistryThatParsesAgain) {
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    // Taken before the windows are destroyed, because a tag without a window gives an empty text.
    const std::string text = factory->getGameWindJsonString(1000004);
    factory->destroyAllGameWinds();
    EXPECT_TRUE(factory->getLoadedGameWindTagVec().empty());
    EXPECT_EQ(factory->getGameWind(1000003), nullptr);
    ASSERT_TRUE(factory->parseGameWind(text, "again.txt"));
    // The braces make a list with the single element 1000004; parentheses would make a vector of
    // that many zeros.
    EXPECT_EQ(factory->getLoadedGameWindTagVec(), std::vector<int>{1000004});
    ASSERT_NE(factory->getGameWind(1000004), nullptr);
    EXPECT_EQ(factory->getGameWind(1000003), nullptr);
}

TEST_F(GameLayerFactoryTest, ReadsEveryMemberOfWindowsHotspotsAndStates) {
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    GameWind* start = factory->getGameWind(1000003);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->getType(), New_Base);
    EXPECT_EQ(start->getBGFile(), "start_bg.png");
    EXPECT_EQ(start->getMp3File(), "start.mp3");
    EXPECT_EQ(start->getEffectFile(), "door.wav");
    ASSERT_EQ(start->getNPCs().size(), 3u);

    NPC* bed = start->getNPC(1);
    EXPECT_EQ(bed->getPriority(), 4);
    EXPECT_TRUE(bed->isHot());
    EXPECT_EQ(bed->getZOrder(), 7);
    EXPECT_EQ(bed->getMyBoard(), engine::Rect(10.5f, 20.25f, 100, 50));
    // Checked apart from the board because it is not the board's exact centre: x is 10.5 + 100 / 2
    // = 60.5, but y would be 20.25 + 50 / 2 = 45.25, and 45 is expected.
    EXPECT_EQ(bed->getPos(), engine::Vec2(60.5f, 45));
    EXPECT_FALSE(bed->isAct());
    EXPECT_EQ(bed->getCurrentState()->getTag(), 11);  // "currentStateIndex" 1

    const std::vector<NPC_State*> states = bed->getMyStateVec();
    ASSERT_EQ(states.size(), 3u);
    NPC_State* full = states[0];
    EXPECT_EQ(full->getFileName(), "bed_act.png");
    EXPECT_EQ(full->getSleepFileName(), "bed_sleep.png");
    EXPECT_EQ(full->getPos(), engine::Vec2(300, 200.5f));
    EXPECT_EQ(full->getNPCActiveMusicFile(), "a.wav");
    EXPECT_EQ(full->getNPCSleepMusicFile(), "s.wav");
    EXPECT_EQ(full->getNPCMusicFile(), "m.wav");
    EXPECT_EQ(full->getNPCClickedMusicFile(), "c.wav");
    EXPECT_EQ(full->getNotNeedMsg(), "Not this.");
    EXPECT_EQ(full->getMsgVec(), (std::vector<std::string>{"A bed.", "Still a bed."}));
    // Compares pointers: the state must refer to the very window the registry holds, not to an
    // equal copy.
    EXPECT_EQ(full->getWind(), factory->getGameWind(1000004));
    // No target is a valid setting, kept as null in memory and written as -1 in the JSON.
    EXPECT_EQ(states[1]->getWind(), nullptr);
    EXPECT_EQ(states[1]->getMsg(), "");
    EXPECT_FALSE(states[2]->isPosEnale());  // only "pos_x"
    // A state may open the window it belongs to, so following targets from window to window can
    // run in a circle.
    EXPECT_EQ(states[2]->getWind(), start);

    // "currentStateIndex" 2 names tag 20, whose first state is the first one.
    NPC* twins = start->getNPC(2);
    // Both candidate states carry tag 20, so comparing tags could not tell them apart; the pointer
    // shows that the first one was chosen.
    EXPECT_EQ(twins->getCurrentState(), twins->getMyStateVec()[0]);
    EXPECT_EQ(start->getNPC(3)->getCurrentStateIndex(), 0);

    EXPECT_TRUE(factory->getGameWind(1000005)->getNPCs().empty());  // no "npc_vec"
    EXPECT_TRUE(factory->getGameWind(1000006)->getNPCs().empty());  // "npc_vec" null
    EXPECT_EQ(factory->getGameWind(1000004)->getEffectFile(), "");  // null
}

TEST_F(GameLayerFactoryTest, WritesOnlyTheMembersAWindowHas) {
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    Json::Value hospital;
    ASSERT_TRUE(JsonReading::parse(factory->getGameWindJsonString(1000005), hospital));
    // isMember tells an absent member from a null one. Indexing a non-const Json::Value with a
    // missing name would add that name as null.
    EXPECT_FALSE(hospital.isMember("npc_vec"));
    EXPECT_EQ(hospital["bgMp3File"], "");
    EXPECT_EQ(hospital["NewWindType"], "New_Base");

    Json::Value start;
    ASSERT_TRUE(JsonReading::parse(factory->getGameWindJsonString(1000003), start));
    // Read through const references, so looking up a missing member yields null without inserting
    // it. The isMember checks further down depend on the parsed value staying unchanged.
    const Json::Value& bed = start["npc_vec"][0];
    EXPECT_EQ(bed["index"], 0);
    EXPECT_EQ(start["npc_vec"][2]["index"], 2);
    EXPECT_EQ(bed["currentStateIndex"], 1);
    // 20.25 is exact in binary, so it passes through float, text and double unchanged and needs no
    // tolerance.
    EXPECT_EQ(bed["myBoarder_y"].asDouble(), 20.25);
    const Json::Value& full = bed["NPC_State"][0];
    EXPECT_EQ(full["gWindTag"], 1000004);
    EXPECT_EQ(full["messagesVec"][1]["msg"], "Still a bed.");
    EXPECT_EQ(full["messagesVec"][1]["index"], 1);
    const Json::Value& plain = bed["NPC_State"][1];
    EXPECT_EQ(plain["gWindTag"], -1);
    EXPECT_EQ(plain["musicFile"], "");
    EXPECT_FALSE(plain.isMember("messagesVec"));
    EXPECT_FALSE(plain.isMember("pos_x"));
    EXPECT_FALSE(bed["NPC_State"][2].isMember("pos_x"));
    EXPECT_EQ(bed["NPC_State"][2]["index"], 2);
}

// Writes every window as the save does, reads the copies back through a rebuild and writes
// again: the two texts must be the same, and the old windows must still be usable.
TEST_F(GameLayerFactoryTest, SavedCopiesReadBackToEqualWindows) {
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    GameWind* oldStart = factory->getGameWind(1000003);
    oldStart->getNPC(3)->nextState(false);  // progress that the copy must carry
    // Holds the texts from before the rebuild, by tag, as the reference for the comparison
    // afterwards.
    std::map<int, std::string> written;
    for (int tag : factory->getLoadedGameWindTagVec()) {
        written[tag] = factory->getGameWindJsonString(tag);
        ASSERT_TRUE(GameRecover::getRecover()->saveGameWindData(
            factory->getGameWindConfigFileName(tag), written[tag]));
    }
    // The record has to be on disk before initRecoverData reads it, and needRecover has to be true
    // before the rebuild. Otherwise the rebuild would take the configuration files and the moved
    // hotspot would be back at its first state.
    env.writeWritableFile("temp/recover.txt",
                          R"({"CurrentVersionCode":2,"needReCover":true,"baseWindTag":1000003})");
    ASSERT_TRUE(GameRecover::getRecover()->initRecoverData());
    ASSERT_TRUE(GameRecover::getRecover()->needRecover());
    // Drops earlier boxes, so the check after the rebuild speaks for the rebuild alone.
    env.messageBoxes().clear();

    factory->buildGameWindData();
    EXPECT_TRUE(env.log().contains("needRecover = True"));
    EXPECT_TRUE(env.messageBoxes().entries().empty());
    // Equal counts rule out added windows; the loop that follows finds missing or changed ones.
    ASSERT_EQ(factory->getLoadedGameWindTagVec().size(), written.size());
    for (const auto& [tag, text] : written)
        EXPECT_EQ(factory->getGameWindJsonString(tag), text);

    GameWind* newStart = factory->getGameWind(1000003);
    ASSERT_NE(newStart, oldStart);
    EXPECT_EQ(newStart->getNPC(3)->getCurrentState()->getTag(), 31);
    // Links must lead to the rebuilt windows. A state still pointing at the retired 1000004 would
    // have the right tag but fail this pointer comparison.
    EXPECT_EQ(newStart->getNPC(1)->getMyStateVec()[0]->getWind(), factory->getGameWind(1000004));
    // The retired window is still alive and unchanged.
    EXPECT_EQ(oldStart->getNPC(3)->getCurrentState()->getTag(), 31);
    // Goes through the old state to its old target, so retired windows have to outlive the rebuild
    // together with the windows they link to.
    EXPECT_EQ(oldStart->getNPC(1)->getMyStateVec()[0]->getWind()->getTag(), 1000004);
}

TEST_F(GameLayerFactoryTest, ResetReturnsEveryHotspotToItsFirstStateWithoutSprite) {
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    NPC* bed = factory->getGameWind(1000003)->getNPC(1);
    engine::Sprite* sprite = engine::Sprite::create();
    // The test's own reference keeps the sprite alive when the reset makes the hotspot let go of
    // it; the release at the end balances it.
    sprite->retain();
    bed->setRelativedSprite(sprite);
    // Moves the hotspot away from its defaults first, so the reset has something to undo. Its
    // state index is already 1 from the file.
    bed->setAct(true);
    factory->resetGameWindData();
    EXPECT_EQ(bed->getCurrentStateIndex(), 0);  // not the file's "currentStateIndex"
    EXPECT_FALSE(bed->isAct());
    EXPECT_EQ(bed->getRelativedSprite(), nullptr);
    sprite->release();
}

TEST_F(GameLayerFactoryTest, PreloadListsAreResolvedPictureNames) {
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    ResourcePathManager* paths = ResourcePathManager::getManager();
    const std::vector<std::string> bgs = factory->getAllBgFile();
    ASSERT_EQ(bgs.size(), 19u);
    EXPECT_EQ(bgs[0], paths->getPath("start_bg.png"));
    const std::vector<std::string> sprites = factory->getAllSpriteFile();
    // Guards the begin() + 5 below, which would be undefined on a shorter list.
    ASSERT_GE(sprites.size(), 5u);
    // Fixes the order: the active picture of a state comes before its sleeping one, then come the
    // following states and the next hotspot. Names after the fifth are left open.
    EXPECT_EQ(std::vector<std::string>(sprites.begin(), sprites.begin() + 5),
              (std::vector<std::string>{paths->getPath("bed_act.png"),
                                        paths->getPath("bed_sleep.png"), paths->getPath("bed2.png"),
                                        paths->getPath("bed3.png"), paths->getPath("twin.png")}));
}

TEST_F(GameLayerFactoryTest, UnknownTagsGiveTheirDefaults) {
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    EXPECT_EQ(factory->getGameWind(42), nullptr);
    EXPECT_EQ(factory->getGameWindConfigFileName(42), "Un-kown");
    // Placed after two lookups but expecting a single box, which shows that getGameWind answers an
    // unknown tag with null and no assertion, while the file name lookup does assert.
    EXPECT_EQ(boxTexts(env),
              std::vector<std::string>{assertText("getGameWindConfigFileName", 358)});
    EXPECT_EQ(factory->getGameWindJsonString(42), "");
    EXPECT_TRUE(env.log().contains(
        "Waring: getGameWindJsonString ---> Can not found the GameWind which tag = 42"));
}

// ---------------------------------------------------------------- faults in one file

TEST(GameLayerFactoryFaultTest, AMissingAndAnEmptyFileAreReportedAndSkipped) {
    testing_env::GameTestEnv env;
    useWindowSet(env, {{"pop_Baoi.txt", nullptr}, {"pop_Guizi.txt", ""}});
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    EXPECT_TRUE(
        env.log().contains("GameLayerFactory::readFile[config/pop_Baoi.txt],read file failed!"));
    EXPECT_TRUE(env.log().contains(
        "Error : GameLayerFactory::GameLayerFactory --> read file[pop_Baoi.txt] error!"));
    EXPECT_TRUE(env.log().contains("GameLayerFactory::readFile[config/pop_Guizi.txt],size == 0"));
    EXPECT_TRUE(env.log().contains(
        "Error : GameLayerFactory::GameLayerFactory --> parse file[pop_Guizi.txt] error!"));
    // Two faulty files give three boxes, one for reading and two for parsing, so one file alone
    // can raise more than one.
    EXPECT_EQ(boxTexts(env), (std::vector<std::string>{assertText("buildGameWindData", 144),
                                                       assertText("buildGameWindData", 150),
                                                       assertText("buildGameWindData", 150)}));
    // 19 configured windows less the two faulty ones; loading doesn't stop at a bad file.
    EXPECT_EQ(factory->getLoadedGameWindTagVec().size(), 17u);
    EXPECT_EQ(factory->getGameWind(1000008), nullptr);
    EXPECT_NE(factory->getGameWind(1000010), nullptr);
}

TEST(GameLayerFactoryFaultTest, UnboundTargetsAreReportedAfterLoading) {
    testing_env::GameTestEnv env;
    // State 5 names a window that doesn't exist. State 6 has no "gWindTag", which counts as target
    // 0 and is looked up as well. A state that opens nothing has to say -1.
    useWindowSet(env, {{"pop_Kuzi.txt", R"({"NewWindType":"New_Pop","tag":1000010,"bg_file":"k.png",
        "npc_vec":[{"tag":1,"NPC_State":[{"tag":5,"gWindTag":1000999},{"tag":6}]}]})"}});
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    EXPECT_TRUE(env.log().contains(
        "GameLayerFactory --> delay bind error! the wind which tag = 1000999 not found!"));
    EXPECT_TRUE(env.log().contains(
        "GameLayerFactory --> delay bind error! the wind which tag = 0 not found!"));
    EXPECT_TRUE(env.log().contains("NPC_State : tag = 5,fileName = ,sleepFileName = "));
    // The parsing box comes before both binding boxes because targets are resolved after all files
    // are read, with one box for each target not found.
    EXPECT_EQ(boxTexts(env), (std::vector<std::string>{assertText("parsePNC_State", 562),
                                                       assertText("buildGameWindData", 170),
                                                       assertText("buildGameWindData", 170)}));
    GameWind* kuzi = factory->getGameWind(1000010);
    ASSERT_NE(kuzi, nullptr);
    EXPECT_EQ(kuzi->getNPC(1)->getMyStateVec()[0]->getWind(), nullptr);
}

TEST(GameLayerFactoryFaultTest, DuplicateTagsAreLoggedPerPairAndAssertedOnce) {
    testing_env::GameTestEnv env;
    const char* duplicate = R"({"NewWindType":"New_Base","tag":1000012,"bg_file":"d.png"})";
    // Together with window_House.txt, three files now share 1000012, which makes 3 * 2 / 2 = 3
    // pairs and so three log lines, but one assertion for the whole check.
    useWindowSet(env, {{"window_Mingong.txt", duplicate}, {"window_EndBaozi.txt", duplicate}});
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    for (const char* line : {"Fuck! ----> file[window_House.txt] and file[window_Mingong.txt] have "
                             "the same windTag = [1000012]",
                             "Fuck! ----> file[window_House.txt] and file[window_EndBaozi.txt] "
                             "have the same windTag = [1000012]",
                             "Fuck! ----> file[window_Mingong.txt] and file[window_EndBaozi.txt] "
                             "have the same windTag = [1000012]"})
        EXPECT_EQ(env.log().count(line), 1u) << line;
    EXPECT_EQ(boxTexts(env),
              std::vector<std::string>{assertText("validateGameWindTagUnique", 253)});
    // The earliest file with the tag wins; the later duplicates don't replace its window.
    EXPECT_EQ(factory->getGameWind(1000012)->getBGFile(), "window_House_bg.png");
}

TEST(GameLayerFactoryFaultTest, AWindowWhoseHotspotFailsKeepsItsTagButNoWindow) {
    testing_env::GameTestEnv env;
    useWindowSet(env,
                 {{"pop_Zhentou.txt", R"({"NewWindType":"New_Pop","tag":1000011,"bg_file":"z.png",
        "npc_vec":[{"tag":1,"NPC_State":[]}]})"}});
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    EXPECT_TRUE(env.log().contains("GameLayerFactory::parsePNC parse NPC_State[0] error"));
    EXPECT_TRUE(env.log().contains("GameLayerFactory::parseGameWind error!,npc_vec[i] is error!"));
    EXPECT_EQ(boxTexts(env), (std::vector<std::string>{assertText("parsePNC", 440),
                                                       assertText("buildGameWindData", 150)}));
    // The tag stays listed although its window was not built, so code that walks the tags must
    // expect null from getGameWind.
    EXPECT_EQ(factory->getLoadedGameWindTagVec().size(), 19u);
    EXPECT_EQ(factory->getGameWindConfigFileName(1000011), "pop_Zhentou.txt");
    EXPECT_EQ(factory->getGameWind(1000011), nullptr);
    EXPECT_EQ(factory->getGameWindJsonString(1000011), "");
}

// ---------------------------------------------------------------- one window text at a time

class ParseGameWindTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Files first, then the factory, then the clearing: the factory loads from the root set
        // here, and its loading messages would otherwise mix with those of the text under test.
        useWindowSet(env);
        factory = GameLayerFactory::getFactory();
        env.log().clear();
        env.messageBoxes().clear();
    }
    // Parses a window holding one hotspot with the given members.
    bool parseHotspot(const std::string& hotspot) {
        // The hotspot is pasted in unquoted, so it can be any JSON value, such as null. Tag
        // 2000001 is not in the configuration, so finding it later means that this text built a
        // window.
        return factory->parseGameWind(
            R"({"NewWindType":"New_Pop","tag":2000001,"bg_file":"b.png","npc_vec":[)" + hotspot +
                "]}",
            "test.txt");
    }
    testing_env::GameTestEnv env;
    GameLayerFactory* factory = nullptr;
};

TEST_F(ParseGameWindTest, UnknownWindowTypesAssertTwiceAndStillBuild) {
    EXPECT_TRUE(factory->parseGameWind(R"({"NewWindType":"Popup","tag":2000002,"bg_file":"b"})"));
    EXPECT_TRUE(
        factory->parseGameWind(R"({"NewWindType":"New_Invalid","tag":2000003,"bg_file":"b"})"));
    // "Popup" is unknown to getType, which asserts before parseGameWind does. "New_Invalid" is a
    // name getType accepts, so it gives the second assertion alone: three boxes for two windows.
    EXPECT_EQ(boxTexts(env),
              (std::vector<std::string>{assertText("getType", 49), assertText("parseGameWind", 296),
                                        assertText("parseGameWind", 296)}));
    ASSERT_NE(factory->getGameWind(2000002), nullptr);
    EXPECT_EQ(factory->getGameWind(2000002)->getType(), New_Invalid);
}

TEST_F(ParseGameWindTest, HotspotAndStateFailuresGiveTheirLogAndAssertion) {
    struct Case {
        const char* name;
        std::string hotspot;
        const char* logLine;
        std::vector<std::string> boxes;
    };
    // A missing or non-array state list stops before any state is read. A bad state is logged with
    // its position, so a good one followed by null reports NPC_State[1], and an empty list reports
    // NPC_State[0]. A null hotspot or an unreadable member of the hotspot itself is logged without
    // a box; 1e300, for example, is beyond the range of float, about 3.4e38.
    const Case cases[] = {
        {"null hotspot", "null", "GameLayerFactory::parsePNC current npcRoot is NULL ", {}},
        {"no state list",
         R"({"tag":1})",
         "GameLayerFactory::parsePNC current the npc's NPC_State is error!",
         {assertText("parsePNC", 450)}},
        {"state list is an object",
         R"({"tag":1,"NPC_State":{"tag":1,"gWindTag":-1}})",
         "GameLayerFactory::parsePNC current the npc's NPC_State is error!",
         {assertText("parsePNC", 450)}},
        {"empty state list",
         R"({"tag":1,"NPC_State":[]})",
         "GameLayerFactory::parsePNC parse NPC_State[0] error",
         {assertText("parsePNC", 440)}},
        {"null second state",
         R"({"tag":1,"NPC_State":[{"tag":1,"gWindTag":-1},null]})",
         "GameLayerFactory::parsePNC parse NPC_State[1] error",
         {assertText("parsePNC", 440)}},
        {"state is a number",
         R"({"tag":1,"NPC_State":[7]})",
         "GameLayerFactory::parsePNC parse NPC_State[0] error",
         {assertText("parsePNC", 440)}},
        {"state tag is a string",
         R"({"tag":1,"NPC_State":[{"tag":"1","gWindTag":-1}]})",
         "GameLayerFactory::parsePNC parse NPC_State[0] error",
         {assertText("parsePNC", 440)}},
        {"message is not an object",
         R"({"tag":1,"NPC_State":[{"gWindTag":-1,"messagesVec":["hi"]}]})",
         "GameLayerFactory::parsePNC parse NPC_State[0] error",
         {assertText("parsePNC", 440)}},
        {"huge board number",
         R"({"tag":1,"myBoarder_w":1e300,"NPC_State":[{"gWindTag":-1}]})",
         "GameLayerFactory::parsePNC current npc is error!",
         {}},
        {"hot is a string",
         R"({"tag":1,"hot":"yes","NPC_State":[{"gWindTag":-1}]})",
         "GameLayerFactory::parsePNC current npc is error!",
         {}},
        {"index is not a number",
         R"({"tag":1,"currentStateIndex":[0],"NPC_State":[{"gWindTag":-1}]})",
         "GameLayerFactory::parsePNC current npc is error!",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases share their log lines, so without clearing, a line from an earlier case
        // could satisfy a later one.
        env.log().clear();
        env.messageBoxes().clear();
        EXPECT_FALSE(parseHotspot(c.hotspot));
        EXPECT_TRUE(env.log().contains(c.logLine));
        EXPECT_TRUE(
            env.log().contains("GameLayerFactory::parseGameWind error!,npc_vec[i] is error!"));
        EXPECT_EQ(boxTexts(env), c.boxes);
        EXPECT_EQ(factory->getGameWind(2000001), nullptr);
    }
}

TEST_F(ParseGameWindTest, AStateIndexOutsideTheListFallsBackToTheFirstState) {
    // Values past the end, below zero and at the largest int, where adding one before a range
    // check would overflow.
    for (int index : {3, -1, 2147483647}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(
            parseHotspot(R"({"tag":1,"currentStateIndex":)" + std::to_string(index) +
                         R"(,"NPC_State":[{"tag":4,"gWindTag":-1},{"tag":5,"gWindTag":-1}]})"));
        NPC* npc = factory->getGameWind(2000001)->getNPC(1);
        ASSERT_NE(npc, nullptr);
        EXPECT_EQ(npc->getCurrentState()->getTag(), 4);
    }
    // The fallback is silent, unlike a broken state list.
    EXPECT_TRUE(env.messageBoxes().entries().empty());
}

// Window texts that are not windows: none crashes, none adds a window or a tag.
TEST_F(ParseGameWindTest, MalformedTextsFailWithTheParseLog) {
    // Covers empty and cut-off texts, nesting deep enough to exhaust the stack of a reader that
    // recurses without a limit, roots that are not objects, and members of the wrong type.
    // 20000010000 exceeds the int maximum of 2147483647, and 1e999 exceeds even double. Type and
    // range errors end in the same log line as broken syntax.
    const std::string cases[] = {
        "",
        R"({"NewWindType":"New_Pop","tag":2000001,"bg_fi)",
        std::string(200000, '[') + std::string(200000, ']'),
        std::string(30000, '{') + std::string(30000, '}'),
        R"(["New_Pop",2000001])",
        R"("just a string")",
        R"({"NewWindType":"New_Pop","tag":"2000001","bg_file":"b.png"})",
        R"({"NewWindType":"New_Pop","tag":20000010000,"bg_file":"b.png"})",
        R"({"NewWindType":"New_Pop","tag":1e999,"bg_file":"b.png"})",
        R"({"NewWindType":["New_Pop"],"tag":2000001,"bg_file":"b.png"})",
        R"({"NewWindType":"New_Pop","tag":2000001,"bg_file":["b.png"]})",
        R"({"NewWindType":"New_Pop","tag":2000001,"bg_file":"b","bgMp3File":{}})",
        "{\"NewWindType\":\"New_Pop\",\"tag\":2000001,\"bg_file\":\"b\" /* open comment",
    };
    const std::size_t tagsBefore = factory->getLoadedGameWindTagVec().size();
    for (const std::string& text : cases) {
        // Keeps the trace short for the huge texts; substr(0, 70) is also valid on the empty one.
        SCOPED_TRACE(text.substr(0, 70));
        env.log().clear();
        EXPECT_FALSE(factory->parseGameWind(text, "bad.txt"));
        EXPECT_TRUE(env.log().contains("GameLayerFactory::parseGameWind,reader.parse failed!"));
    }
    EXPECT_EQ(factory->getLoadedGameWindTagVec().size(), tagsBefore);
    EXPECT_EQ(factory->getGameWind(2000001), nullptr);
    EXPECT_TRUE(env.messageBoxes().entries().empty());
}

// Hand-edited windows: values that jsoncpp converts are read as it converts them.
TEST_F(ParseGameWindTest, ConvertibleValuesOfAnotherTypeAreRead) {
    // Numbers and booleans convert into each other and into text: tag 1.5 is cut to 1, priority
    // true becomes 1, width false becomes 0 and the picture 5 becomes "5". Strings don't convert
    // to numbers or booleans, which is why "1" as a tag fails elsewhere.
    ASSERT_TRUE(factory->parseGameWind(
        R"({"NewWindType":"New_Pop","tag":2000001.0,"bg_file":5,"npc_vec":[)"
        R"({"tag":1.5,"hot":1,"priority":true,"myBoarder_w":false,"zOrder":2.9,)"
        R"("NPC_State":[{"tag":4,"gWindTag":-1,"fileName":7.5}]}]})",
        "hand.txt"));
    GameWind* wind = factory->getGameWind(2000001);
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(wind->getBGFile(), "5");
    NPC* npc = wind->getNPC(1);
    ASSERT_NE(npc, nullptr);
    EXPECT_TRUE(npc->isHot());
    EXPECT_EQ(npc->getPriority(), 1);
    EXPECT_EQ(npc->getMyBoard().size.width, 0.f);
    EXPECT_EQ(npc->getCurrentState()->getFileName(), "7.5");
    EXPECT_TRUE(env.messageBoxes().entries().empty());
}

TEST_F(ParseGameWindTest, InvalidUtf8TextsAreKeptAndWrittenWithoutCrashing) {
    // 0xff never occurs in UTF-8, and 0xc3 needs a continuation byte where "(" stands. A raw
    // string would keep the backslashes as text, so this one is written with ordinary escapes.
    ASSERT_TRUE(factory->parseGameWind(
        "{\"NewWindType\":\"New_Pop\",\"tag\":2000001,\"bg_file\":\"\xff\xc3(.png\"}", "u.txt"));
    GameWind* wind = factory->getGameWind(2000001);
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(wind->getBGFile(), "\xff\xc3(.png");
    // Asks just for some output, leaving open how the invalid bytes look once written.
    EXPECT_FALSE(factory->getGameWindJsonString(2000001).empty());
}

}  // namespace
