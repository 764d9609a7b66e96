#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameLogic.h"
#include "GameRecover.h"
#include "JsonReading.h"
#include "KroFileUtiles.h"
#include "ToolLayer.h"
#include "common/game/game_test_env.h"
#include "engine/file_utils.h"

namespace {

namespace fs = std::filesystem;

const std::string kSource = "jni/../../Classes/GameRecover";

// The assertions raised by the save and the registry (the window layers may raise their own).
std::vector<std::string> boxTexts(testing_env::GameTestEnv& env) {
    std::vector<std::string> texts;
    for (const auto& entry : env.messageBoxes().entries()) {
        if (entry.text.find("Classes/GameRecover") != std::string::npos ||
            entry.text.find("Classes/GameLayerFactory") != std::string::npos)
            texts.push_back(entry.text);
    }
    return texts;
}

Json::Value savedRecover(testing_env::GameTestEnv& env) {
    Json::Value root;
    EXPECT_TRUE(JsonReading::parse(env.readWritableFile("temp/recover.txt"), root));
    return root;
}

// ---------------------------------------------------------------- reading the recover file

struct RecoverFileCase {
    const char* name;
    const char* content;  // null: no recover file at all, neither document nor resource
    bool answer;
    bool needRecover;
    int baseTag;
    int usedMasks;  // what the rules hold afterwards
    const char* logLine;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const RecoverFileCase& c, std::ostream* os) {
    *os << c.name;
}

class RecoverFileTest : public ::testing::TestWithParam<RecoverFileCase> {};

TEST_P(RecoverFileTest, DecidesWhetherTheSaveIsOffered) {
    testing_env::GameTestEnv env("files");
    const RecoverFileCase& c = GetParam();
    if (c.content)
        env.writeWritableFile("temp/recover.txt", c.content);
    GameLogic::setUsedMaskNum(0);
    GameRecover* recover = GameRecover::getRecover();
    EXPECT_EQ(recover->initRecoverData(), c.answer);
    EXPECT_EQ(recover->needRecover(), c.needRecover);
    EXPECT_EQ(recover->getBaseWindTag(), c.baseTag);
    EXPECT_EQ(GameLogic::getUsedMaskNum(), c.usedMasks);
    EXPECT_TRUE(env.log().contains(c.logLine));
}

const char* const kOldVersion =
    "The Recover file's version is not CurrentGameVersion,so not recover!";

INSTANTIATE_TEST_SUITE_P(
    Files, RecoverFileTest,
    ::testing::Values(
        RecoverFileCase{"resumable",
                        R"({"CurrentVersionCode":2,"needReCover":true,"baseWindTag":1000003,)"
                        R"("popWindTag":1000004,"chessBoardOpened":true,"useMaskNum":3})",
                        true, true, 1000003, 3, "GameRecover --> construct!"},
        RecoverFileCase{
            "version_1",
            R"({"CurrentVersionCode":1,"needReCover":true,"baseWindTag":1000003,"useMaskNum":3})",
            true, false, -1, 0, kOldVersion},
        RecoverFileCase{"no_version", R"({"needReCover":true,"baseWindTag":1000003})", true, false,
                        -1, 0, kOldVersion},
        RecoverFileCase{"version_as_text", R"({"CurrentVersionCode":"2","needReCover":true})", true,
                        false, -1, 0, kOldVersion},
        RecoverFileCase{
            "not_resumable",
            R"({"CurrentVersionCode":2,"needReCover":false,"baseWindTag":1000009,"useMaskNum":3})",
            true, false, 1000009, 0, "GameRecover --> construct!"},
        RecoverFileCase{"empty", "", true, false, -1, 0,
                        "Infor : GameRecover::initRecoverData --> data empty!"},
        RecoverFileCase{"truncated", R"({"CurrentVersionCode":2,"needRe)", false, false, -1, 0,
                        "Error : GameRecover::initRecoverData --> json parse error!"},
        RecoverFileCase{"deep_nesting",
                        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
                        false, false, -1, 0,
                        "Error : GameRecover::initRecoverData --> json parse error!"},
        RecoverFileCase{
            "wrong_types",
            R"({"CurrentVersionCode":2,"needReCover":true,"baseWindTag":"1000003","useMaskNum":3})",
            false, false, -1, 0, "Error : GameRecover::initRecoverData --> json parse error!"},
        RecoverFileCase{"huge_number",
                        R"({"CurrentVersionCode":2,"needReCover":true,"useMaskNum":99999999999})",
                        false, false, -1, 0,
                        "Error : GameRecover::initRecoverData --> json parse error!"},
        RecoverFileCase{"missing", nullptr, false, false, -1, 0,
                        "Error : GameRecover::initRecoverData --> cope file error!"}),
    [](const ::testing::TestParamInfo<RecoverFileCase>& info) {
        return std::string(info.param.name);
    });

TEST(GameRecoverTest, SavedFilesReadAsEmptyWhenAbsentAndFailWhenUnreadable) {
    testing_env::GameTestEnv env("files");
    GameRecover* recover = GameRecover::getRecover();
    bool ok = false;
    EXPECT_EQ(recover->getGameWindFileData("window_start.txt", ok), "");
    EXPECT_TRUE(ok);
    EXPECT_TRUE(env.log().contains("Infor : GameRecover::getGameWindFileData file[" +
                                   env.writableDir() + "/temp/window_start.txt] is empty"));

    env.writeWritableFile("temp/gettedProps.txt", "{ \"props\" : [] }");
    EXPECT_EQ(recover->getPropsFileData(ok), "{ \"props\" : [] }");
    EXPECT_TRUE(ok);

    fs::create_directories(env.writableDir() + "/temp/pop_Clock.txt");
    EXPECT_EQ(recover->getGameWindFileData("pop_Clock.txt", ok), "");
    EXPECT_FALSE(ok);
    EXPECT_TRUE(env.log().contains("Error : GameRecover::getGameWindFileData file[" +
                                   env.writableDir() + "/temp/pop_Clock.txt] open error!"));
}

TEST(GameRecoverTest, RemoveRecoverTurnsTheSaveOffAndKeepsTheOtherFiles) {
    testing_env::GameTestEnv env("files");
    env.writeWritableFile("temp/recover.txt",
                          R"({"CurrentVersionCode":2,"needReCover":true,"baseWindTag":1000003})");
    env.writeWritableFile("temp/window_start.txt", "kept");
    GameRecover* recover = GameRecover::getRecover();
    ASSERT_TRUE(recover->needRecover());
    EXPECT_TRUE(recover->removeRecover());
    EXPECT_FALSE(recover->needRecover());
    const Json::Value saved = savedRecover(env);
    EXPECT_EQ(saved["CurrentVersionCode"], 2);
    EXPECT_EQ(saved["needReCover"], false);
    EXPECT_EQ(saved["baseWindTag"], -1);
    EXPECT_EQ(saved["popWindTag"], -1);
    EXPECT_EQ(env.readWritableFile("temp/window_start.txt"), "kept");
}

TEST(GameRecoverTest, AFailedRemoveRaisesTheAssertion) {
    testing_env::GameTestEnv env("files");
    GameRecover* recover = GameRecover::getRecover();
    // A directory where the file should be makes every write of it fail.
    fs::create_directories(env.writableDir() + "/temp/recover.txt/x");
    EXPECT_FALSE(recover->removeRecover());
    EXPECT_TRUE(env.log().contains("Error : GameRecover::setRecoveredOver save data error!"));
    EXPECT_EQ(boxTexts(env),
              std::vector<std::string>{kSource + " function:removeRecover line:150"});
}

// ---------------------------------------------------------------- switching a save set

using Files = std::map<std::string, std::optional<std::string>>;
using SaveSet = std::vector<std::pair<std::string, std::string>>;

const SaveSet kSetA = {{"gettedProps.txt", "A props"},
                       {"window_start.txt", "A start"},
                       {"pop_Clock.txt", "A clock"},
                       {"recover.txt", "A recover"}};
// The newer set no longer holds the clock window: its old copy must not survive with it.
const SaveSet kSetB = {
    {"gettedProps.txt", "B props"}, {"window_start.txt", "B start"}, {"recover.txt", "B recover"}};

Files expectedFiles(const SaveSet& set) {
    Files files = {{"gettedProps.txt", std::nullopt},
                   {"window_start.txt", std::nullopt},
                   {"pop_Clock.txt", std::nullopt},
                   {"recover.txt", std::nullopt}};
    for (const auto& [name, text] : set)
        files[name] = text;
    return files;
}

Files currentFiles(testing_env::GameTestEnv& env) {
    Files files = expectedFiles({});
    for (auto& [name, text] : files) {
        if (env.writableFileExists("temp/" + name))
            text = env.readWritableFile("temp/" + name);
    }
    return files;
}

std::string describe(const Files& files) {
    std::string text;
    for (const auto& [name, content] : files)
        text += name + "=" + content.value_or("<none>") + " ";
    return text;
}

// Counts the steps of a switch: the rename of every atomic write and every commit step.
int g_stepsSeen = 0;
int g_failAtStep = -1;
bool g_killAtFailure = false;

bool countStep() {
    const bool fail = g_stepsSeen++ == g_failAtStep;
    if (fail && g_killAtFailure)
        _exit(0);
    return !fail;
}
bool writeStep(const std::string&, const std::string&) {
    return countStep();
}
bool commitStep(const std::string&) {
    return countStep();
}

class SaveSetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(GameRecover::commitSaveSet(kSetA));
        ASSERT_EQ(currentFiles(env), expectedFiles(kSetA));
        KroFileUtiles::setBeforeRenameHook(&writeStep);
        GameRecover::setCommitStepHook(&commitStep);
        g_stepsSeen = 0;
        g_failAtStep = -1;
        g_killAtFailure = false;
    }
    void TearDown() override {
        KroFileUtiles::setBeforeRenameHook(nullptr);
        GameRecover::setCommitStepHook(nullptr);
    }
    int stepsOfACleanSwitch() {
        EXPECT_TRUE(GameRecover::commitSaveSet(kSetB));
        const int steps = g_stepsSeen;
        g_stepsSeen = 0;
        EXPECT_TRUE(GameRecover::commitSaveSet(kSetA));
        g_stepsSeen = 0;
        return steps;
    }
    // After the next start has settled the save, it must be one set whole.
    void expectOneWholeSet(int step) {
        GameRecover::settleInterruptedDump();
        const Files files = currentFiles(env);
        EXPECT_TRUE(files == expectedFiles(kSetA) || files == expectedFiles(kSetB))
            << "step " << step << ": " << describe(files);
        EXPECT_FALSE(fs::exists(env.writableDir() + "/temp/.staging"));
    }

    testing_env::GameTestEnv env{"files"};
};

TEST_F(SaveSetTest, ACleanSwitchReplacesTheWholeSet) {
    ASSERT_TRUE(GameRecover::commitSaveSet(kSetB));
    EXPECT_EQ(currentFiles(env), expectedFiles(kSetB));
    EXPECT_FALSE(fs::exists(env.writableDir() + "/temp/.commit"));
    EXPECT_GT(g_stepsSeen, static_cast<int>(kSetB.size()));
}

TEST_F(SaveSetTest, AKillAtAnyStepLeavesTheOldOrTheNewSet) {
    const int steps = stepsOfACleanSwitch();
    ASSERT_GT(steps, 0);
    bool sawOld = false, sawNew = false;
    for (int step = 0; step < steps; ++step) {
        ASSERT_TRUE(GameRecover::commitSaveSet(kSetA));
        g_stepsSeen = 0;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            g_failAtStep = step;
            g_killAtFailure = true;
            GameRecover::commitSaveSet(kSetB);
            _exit(1);  // the kill did not happen
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "step " << step;
        g_stepsSeen = 0;
        g_failAtStep = -1;
        expectOneWholeSet(step);
        const Files files = currentFiles(env);
        sawOld = sawOld || files == expectedFiles(kSetA);
        sawNew = sawNew || files == expectedFiles(kSetB);
    }
    // Early kills keep the old save, late ones complete the new one.
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

TEST_F(SaveSetTest, AFailureAtAnyStepLeavesTheOldOrTheNewSet) {
    const int steps = stepsOfACleanSwitch();
    for (int step = 0; step < steps; ++step) {
        ASSERT_TRUE(GameRecover::commitSaveSet(kSetA));
        g_stepsSeen = 0;
        g_failAtStep = step;
        const bool switched = GameRecover::commitSaveSet(kSetB);
        g_failAtStep = -1;
        EXPECT_FALSE(switched) << "step " << step;
        // The new recover file moves in last: once it shows, the whole new set is there.
        const Files now = currentFiles(env);
        if (now.at("recover.txt") == std::optional<std::string>("B recover")) {
            EXPECT_EQ(now, expectedFiles(kSetB)) << "step " << step;
        }
        expectOneWholeSet(step);
    }
}

// ---------------------------------------------------------------- dump and resume

class DumpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        director = GameDirector::getDirector();
        factory = GameLayerFactory::getFactory();
    }
    void TearDown() override { KroFileUtiles::setBeforeRenameHook(nullptr); }

    testing_env::GameTestEnv env{"windows"};
    GameDirector* director = nullptr;
    GameLayerFactory* factory = nullptr;
};

TEST_F(DumpTest, ADumpSavesEveryWindowTheInventoryAndTheScreen) {
    director->swapWind(factory->getGameWind(1000003));
    env.runFrames(2);
    director->popUp(factory->getGameWind(1000004));
    env.runFrames(2);
    ASSERT_EQ(director->getCurrentBaseGameWindTag(), 1000003);
    ASSERT_EQ(director->getCurrentPopGameWindTag(), 1000004);
    GameLogic::setUsedMaskNum(2);
    GameLogic::setChessBoard4Opend(true);
    factory->getGameWind(1000003)->getNPC(3)->nextState(false);

    ASSERT_TRUE(GameRecover::getRecover()->dumpRecoverFile());
    EXPECT_TRUE(
        env.log().contains("Infor : GameRecover::dumpRecoverFile --> end .... [Success] !"));
    const Json::Value saved = savedRecover(env);
    EXPECT_EQ(saved["CurrentVersionCode"], 2);
    EXPECT_EQ(saved["needReCover"], true);
    EXPECT_EQ(saved["baseWindTag"], 1000003);
    EXPECT_EQ(saved["popWindTag"], 1000004);
    EXPECT_EQ(saved["useMaskNum"], 2);
    EXPECT_EQ(saved["chessBoardOpened"], true);
    EXPECT_EQ(env.readWritableFile("temp/gettedProps.txt"),
              director->getToolLayer()->getToolLayerInforJsonStr());
    for (int tag : factory->getLoadedGameWindTagVec())
        EXPECT_EQ(env.readWritableFile("temp/" + factory->getGameWindConfigFileName(tag)),
                  factory->getGameWindJsonString(tag));

    // Resuming with a rebuild shows the saved screen again from the saved copies.
    GameLogic::setUsedMaskNum(0);
    ASSERT_TRUE(GameRecover::getRecover()->recover(true));
    env.runFrames(2);
    EXPECT_EQ(director->getCurrentBaseGameWindTag(), 1000003);
    EXPECT_EQ(director->getCurrentPopGameWindTag(), 1000004);
    EXPECT_EQ(GameLogic::getUsedMaskNum(), 2);
    EXPECT_EQ(factory->getGameWind(1000003)->getNPC(3)->getCurrentState()->getTag(), 31);
    EXPECT_TRUE(boxTexts(env).empty());
}

TEST_F(DumpTest, WithoutAPopUpNothingPopsUpOnResume) {
    director->swapWind(factory->getGameWind(1000003));
    env.runFrames(2);
    ASSERT_TRUE(GameRecover::getRecover()->dumpRecoverFile());
    EXPECT_EQ(savedRecover(env)["popWindTag"], -1);
    ASSERT_TRUE(GameRecover::getRecover()->recover(false));
    env.runFrames(2);
    EXPECT_EQ(director->getCurrentBaseGameWindTag(), 1000003);
    EXPECT_EQ(director->getCurrentPopGameWindTag(), -1);
}

TEST_F(DumpTest, TheMainMenuIsNeverDumped) {
    director->mainPage();
    env.runFrames(2);
    ASSERT_TRUE(director->isInMainPage());
    env.writeWritableFile("temp/recover.txt", "previous save");
    EXPECT_TRUE(GameRecover::getRecover()->dumpRecoverFile());
    EXPECT_TRUE(env.log().contains(
        "Infor : GameRecover::dumpRecoverFile --> This is in MainPage so not need dump file !"));
    EXPECT_EQ(env.readWritableFile("temp/recover.txt"), "previous save");
    EXPECT_FALSE(env.writableFileExists("temp/window_start.txt"));
}

bool refuseHospitalWindow(const std::string&, const std::string& target) {
    return target.find("window_hospital.txt") == std::string::npos;
}

TEST_F(DumpTest, AFailedWindowWriteTurnsTheSaveOff) {
    director->swapWind(factory->getGameWind(1000003));
    env.runFrames(2);
    KroFileUtiles::setBeforeRenameHook(&refuseHospitalWindow);
    EXPECT_FALSE(GameRecover::getRecover()->dumpRecoverFile());
    EXPECT_TRUE(env.log().contains("Infor : GameRecover::dumpRecoverFile --> end .... [Faild] !"));
    // A failed save never reads as a good one in the log.
    EXPECT_FALSE(env.log().contains("save GameWind and GettedProps OK"));
    EXPECT_TRUE(
        env.log().contains("Error : GameRecover::dumpRecoverFile ---> saveGameWindData "
                           "error! file name is [window_hospital.txt]"));
    EXPECT_EQ(savedRecover(env)["needReCover"], false);
    EXPECT_FALSE(GameRecover::getRecover()->needRecover());
    EXPECT_FALSE(env.writableFileExists("temp/window_start.txt"));
}

// A resume that cannot be shown (nothing names a base window, the inventory cannot be read)
// is reported, turns the save off and starts a new game, so the player is never left on the
// finished loading screen.
TEST_F(DumpTest, AResumeThatCannotBeShownStartsANewGame) {
    GameRecover* recover = GameRecover::getRecover();
    ASSERT_FALSE(recover->needRecover());
    env.writeWritableFile("temp/gettedProps.txt",
                          R"({"packageProps": [{"enumName": "Props_Key"}]})");
    // Nothing saved names a base window (-1).
    EXPECT_FALSE(recover->recover(false));
    env.runFrames(2);
    EXPECT_EQ(boxTexts(env), (std::vector<std::string>{kSource + " function:recover line:163",
                                                       kSource + " function:recover line:193"}));
    EXPECT_TRUE(env.log().contains("the save cannot be resumed, a new game starts"));
    EXPECT_EQ(director->getCurrentBaseGameWindTag(), 1000003);
    EXPECT_TRUE(director->getToolLayer()->getPackageItems().empty());
    EXPECT_FALSE(recover->needRecover());
    EXPECT_EQ(savedRecover(env)["needReCover"], false);

    env.messageBoxes().clear();
    director->swapWind(factory->getGameWind(1000004));
    env.runFrames(2);
    fs::remove(env.writableDir() + "/temp/gettedProps.txt");
    fs::create_directories(env.writableDir() + "/temp/gettedProps.txt");
    EXPECT_FALSE(recover->recover(false));
    env.runFrames(2);
    EXPECT_TRUE(
        env.log().contains("Error : GameDirector::GameDirector ---> recover read propsDoc error!"));
    EXPECT_EQ(boxTexts(env), (std::vector<std::string>{kSource + " function:recover line:163",
                                                       kSource + " function:recover line:176"}));
    EXPECT_EQ(director->getCurrentBaseGameWindTag(), 1000003);
}

}  // namespace
