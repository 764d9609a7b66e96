/*
 * Exercises how a game in progress is written to disk, survives a kill or a failing write, and is
 * offered and shown again at the next start. The reading tests put a recover.txt into temp/ and
 * check what initRecoverData makes of it. The save set tests switch between two fixed sets with
 * commitSaveSet, break the switch at each file operation in turn and let settleInterruptedDump
 * finish or drop it. The dump tests put windows on screen, dump them and resume. A
 * RecordingFileOperations object counts or breaks file operations while it lives, so its block
 * marks where faults can happen.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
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
#include "SaveJournal.h"
#include "StagedSaveSet.h"
#include "ToolLayer.h"
#include "common/game/game_test_env.h"
#include "common/game/recording_file_operations.h"
#include "engine/file_utils.h"

namespace {

namespace fs = std::filesystem;

// Start of each assertion text from the save. The tests append the function and its source line
// number, so moving an assertion inside GameRecover changes the text expected here.
const std::string kSource = "jni/../../Classes/GameRecover";

// The assertions raised by the save and the registry (the window layers may raise their own).
std::vector<std::string> boxTexts(testing_env::GameTestEnv& env) {
    std::vector<std::string> texts;
    for (const auto& entry : env.messageBoxes().entries()) {
        if (entry.text.find("Classes/GameRecover") != std::string::npos ||
            entry.text.find("Classes/GameLayerFactory") != std::string::npos)
            texts.push_back(entry.text);
    }
    // The order of the boxes is kept, so callers can compare with an exact list, and an empty
    // result means that neither class asserted.
    return texts;
}

Json::Value savedRecover(testing_env::GameTestEnv& env) {
    Json::Value root;
    // EXPECT and not ASSERT, because a function that returns a value cannot use the fatal form.
    // After a parse failure the caller goes on with what was parsed, and its own checks fail as
    // well.
    EXPECT_TRUE(JsonReading::parse(env.readWritableFile("temp/recover.txt"), root));
    return root;
}

// ---------------------------------------------------------------- reading the recover file

struct RecoverFileCase {
    const char* name;
    const char* content;  // null: no recover file at all, neither document nor resource
    // What initRecoverData returns. False means the file could not be copied or understood; a
    // readable save that is merely not offered still answers true.
    bool answer;
    bool needRecover;
    // -1 when no base window was taken from the file.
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
    // Null and "" are different cases: null writes no file and makes the call fail, while ""
    // writes an empty file, which counts as having nothing to resume.
    if (c.content)
        env.writeWritableFile("temp/recover.txt", c.content);
    // The mask count is static and outlives a test, so it is zeroed first; a 3 afterwards can have
    // come from nowhere but the file.
    GameLogic::setUsedMaskNum(0);
    GameRecover* recover = GameRecover::getRecover();
    EXPECT_EQ(recover->initRecoverData(), c.answer);
    EXPECT_EQ(recover->needRecover(), c.needRecover);
    EXPECT_EQ(recover->getBaseWindTag(), c.baseTag);
    EXPECT_EQ(GameLogic::getUsedMaskNum(), c.usedMasks);
    EXPECT_TRUE(env.log().contains(c.logLine));
}

// Shared by the three rows whose version is 1, absent or the text "2"; the last is treated as
// another version and not as a parse error.
const char* const kOldVersion =
    "The Recover file's version is not CurrentGameVersion,so not recover!";

// The rows show how far each file is read. With another version the base tag stays -1 although the
// file names 1000003. With needReCover false the base tag 1000009 is taken, but the mask count
// stays 0 although the file says 3. One field of the wrong type, or 99999999999, which does not
// fit a 32-bit int, rejects the whole file.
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

// ---------------------------------------------------------------- the locker's saved tiles

struct BoardCellsCase {
    const char* name;
    const char* field;  // the text after "chessBoardCells":, or null for no such field
    // No value means that the rules hold no arrangement and the board will be laid out afresh.
    std::optional<Chessboard::Cells> restored;
    // Tells a refused field from one that is absent or all zeros: both restore nothing, but only
    // the refusal is reported.
    bool logged;  // refused with a log line
};

void PrintTo(const BoardCellsCase& c, std::ostream* os) {
    *os << c.name;
}

class BoardCellsTest : public ::testing::TestWithParam<BoardCellsCase> {};

// Whatever the field holds, the rest of the save is resumed.
TEST_P(BoardCellsTest, OnlyAnArrangementOfTheTilesIsRestored) {
    testing_env::GameTestEnv env("files");
    const BoardCellsCase& c = GetParam();
    // Left without its closing brace so that the field can be added; the brace follows when the
    // file is written.
    std::string text = R"({"CurrentVersionCode":2,"needReCover":true,"baseWindTag":1000003,)"
                       R"("chessBoardOpened":false,"useMaskNum":1)";
    if (c.field)
        text += std::string(R"(,"chessBoardCells":)") + c.field;
    env.writeWritableFile("temp/recover.txt", text + "}");
    // Clears what earlier tests left in the static rules, so cells found below must come from this
    // file.
    GameLogic::clearBufferData();
    GameRecover* recover = GameRecover::getRecover();
    ASSERT_TRUE(recover->initRecoverData());
    EXPECT_TRUE(recover->needRecover());
    EXPECT_EQ(GameLogic::getUsedMaskNum(), 1);
    EXPECT_EQ(GameLogic::getLaidOutChessboardCells(), c.restored);
    // The log repeats the field as written, inside its own brackets: seven tiles give
    // "chessBoardCells [[1,2,3,4,5,6,7]] is not 8 different cells". The rows are therefore written
    // without spaces.
    const std::string refusal = std::string("Error : GameRecover::initRecoverData --> ") +
                                "chessBoardCells [" + (c.field ? c.field : "") +
                                "] is not 8 different cells from 1 to 9, the board is laid out "
                                "afresh!";
    EXPECT_EQ(env.log().contains(refusal), c.logged) << refusal;
    if (!c.logged) {
        // An accepted or absent field leaves no trace in the log at all, not even a differently
        // worded one.
        EXPECT_FALSE(env.log().contains("chessBoardCells"));
    }
    // What was refused is not written back: the next save holds the board as the rules have it.
    ASSERT_TRUE(recover->removeRecover());
    // removeRecover writes recover.txt anew from the rules, so the field is there exactly when
    // cells were restored.
    EXPECT_EQ(savedRecover(env).isMember("chessBoardCells"), c.restored.has_value());
}

using Cells = Chessboard::Cells;

// Eight different numbers from 1 to 9 leave one cell free: in 7,3,6,8,5,2,4,9 it is cell 1. Eight
// zeros mean a board not laid out yet and pass quietly, whereas a single zero among valid cells is
// refused. Text, fractions and numbers in quotes are refused and not converted.
INSTANTIATE_TEST_SUITE_P(
    Fields, BoardCellsTest,
    ::testing::Values(
        BoardCellsCase{"solved", "[1,2,3,4,5,6,7,8]", Cells{1, 2, 3, 4, 5, 6, 7, 8}, false},
        BoardCellsCase{"part_way", "[7,3,6,8,5,2,4,9]", Cells{7, 3, 6, 8, 5, 2, 4, 9}, false},
        // Not reachable from the scramble by slides, yet eight different cells.
        BoardCellsCase{"tiles_swapped", "[2,1,3,4,5,6,7,8]", Cells{2, 1, 3, 4, 5, 6, 7, 8}, false},
        BoardCellsCase{"older_save", nullptr, std::nullopt, false},
        BoardCellsCase{"never_laid_out", "[0,0,0,0,0,0,0,0]", std::nullopt, false},
        BoardCellsCase{"text", "\"12345678\"", std::nullopt, true},
        BoardCellsCase{"object", R"({"1":1})", std::nullopt, true},
        BoardCellsCase{"seven_tiles", "[1,2,3,4,5,6,7]", std::nullopt, true},
        BoardCellsCase{"nine_tiles", "[1,2,3,4,5,6,7,8,9]", std::nullopt, true},
        BoardCellsCase{"two_on_one_cell", "[1,2,3,4,5,6,7,7]", std::nullopt, true},
        BoardCellsCase{"cell_0", "[0,2,3,4,5,6,7,8]", std::nullopt, true},
        BoardCellsCase{"cell_10", "[1,2,3,4,5,6,7,10]", std::nullopt, true},
        BoardCellsCase{"negative", "[-1,2,3,4,5,6,7,8]", std::nullopt, true},
        BoardCellsCase{"fraction", "[1.5,2,3,4,5,6,7,8]", std::nullopt, true},
        BoardCellsCase{"cell_as_text", R"(["1",2,3,4,5,6,7,8])", std::nullopt, true}),
    [](const ::testing::TestParamInfo<BoardCellsCase>& info) {
        return std::string(info.param.name);
    });

TEST(GameRecoverTest, SavedFilesReadAsEmptyWhenAbsentAndFailWhenUnreadable) {
    testing_env::GameTestEnv env("files");
    GameRecover* recover = GameRecover::getRecover();
    // Starts as false, so the first check proves that the call sets it to true for an absent file.
    bool ok = false;
    EXPECT_EQ(recover->getGameWindFileData("window_start.txt", ok), "");
    EXPECT_TRUE(ok);
    EXPECT_TRUE(env.log().contains("Infor : GameRecover::getGameWindFileData file[" +
                                   env.writableDir() + "/temp/window_start.txt] is empty"));

    env.writeWritableFile("temp/gettedProps.txt", "{ \"props\" : [] }");
    // The text comes back exactly as stored, spaces included; parsing is left to the caller.
    EXPECT_EQ(recover->getPropsFileData(ok), "{ \"props\" : [] }");
    EXPECT_TRUE(ok);

    // A directory under the file's name exists but cannot be read as a file. The returned text is
    // empty here too, so the caller has to look at ok to tell a failure from an absent file.
    fs::create_directories(env.writableDir() + "/temp/pop_Clock.txt");
    EXPECT_EQ(recover->getGameWindFileData("pop_Clock.txt", ok), "");
    EXPECT_FALSE(ok);
    EXPECT_TRUE(env.log().contains("Error : GameRecover::getGameWindFileData file[" +
                                   env.writableDir() + "/temp/pop_Clock.txt] open error!"));
}

TEST(GameRecoverTest, RemoveRecoverTurnsTheSaveOffAndKeepsTheOtherFiles) {
    testing_env::GameTestEnv env("files");
    // Written before getRecover is called: the test makes no call of initRecoverData, yet the save
    // is expected to be known.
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
    // -1 stands for "no window", so the saved file no longer names a screen to go back to.
    EXPECT_EQ(saved["baseWindTag"], -1);
    EXPECT_EQ(saved["popWindTag"], -1);
    // Turning the save off rewrites recover.txt and leaves the window copies where they are.
    EXPECT_EQ(env.readWritableFile("temp/window_start.txt"), "kept");
}

TEST(GameRecoverTest, AFailedRemoveRaisesTheAssertion) {
    testing_env::GameTestEnv env("files");
    // Fetched before the blocking directory is made, so the failure logged below belongs to the
    // write and not to a first reading of the file.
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

// The base window differs between the sets, 1000003 here and 1000004 in B, so getBaseWindTag alone
// tells which set was resumed.
const char* const kRecoverA =
    R"({"CurrentVersionCode":2,"needReCover":true,"baseWindTag":1000003,"popWindTag":-1})";
const char* const kRecoverB =
    R"({"CurrentVersionCode":2,"needReCover":true,"baseWindTag":1000004,"popWindTag":-1})";

// A save set is an ordered list of file name and content. Contents begin with the letter of their
// set where they differ, so a mixture shows at once in a failure text.
const SaveSet kSetA = {{"gettedProps.txt", "A props"},
                       {"window_start.txt", "A start"},
                       {"pop_Clock.txt", "A clock"},
                       {"recover.txt", kRecoverA}};
// The newer set no longer holds the clock window (its old copy must not survive with it),
// gains the cabinet and keeps one file as it was.
const SaveSet kSetB = {{"gettedProps.txt", "B props"},
                       {"window_start.txt", "A start"},
                       {"pop_Guizi.txt", "B cabinet"},
                       {"recover.txt", kRecoverB}};

// Lists each name used by either set, with no value where the set lacks it. Comparing with it
// therefore also proves absence: for B, pop_Clock.txt must be gone. A new file name has to be
// added here, since currentFiles looks at no others.
Files expectedFiles(const SaveSet& set) {
    Files files = {{"gettedProps.txt", std::nullopt},
                   {"window_start.txt", std::nullopt},
                   {"pop_Clock.txt", std::nullopt},
                   {"pop_Guizi.txt", std::nullopt},
                   {"recover.txt", std::nullopt}};
    for (const auto& [name, text] : set)
        files[name] = text;
    return files;
}

Files currentFiles(testing_env::GameTestEnv& env) {
    Files files = expectedFiles({});
    for (auto& [name, text] : files) {
        // A missing file keeps its empty optional, which is not equal to a file holding an empty
        // text.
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

// Leftovers that a settled save must never keep.
const char* const kDebris[] = {"temp/.staging", "temp/.commit", "temp/.journal.writing"};

class SaveSetTest : public ::testing::Test {
  protected:
    // Each test begins with A on disk, so "the old set" means A and "the new set" means B all
    // through.
    void SetUp() override { ASSERT_TRUE(startWith(kSetA)); }

    // Makes `set` the save, committed and settled, with no fault.
    bool startWith(const SaveSet& set) {
        // A recorder with no fault set, so that starting over works with plain operations.
        testing_env::RecordingFileOperations clean;
        // The steps run in this order and stop at the first failure: commit, settle as the next
        // start would, then compare the files on disk with the set.
        return GameRecover::commitSaveSet(set) && GameRecover::settleInterruptedDump() &&
               currentFiles(env) == expectedFiles(set);
    }
    // Switches to B and back to A, so that both journal files exist: from then on every
    // switch takes the same steps (a journal file made anew costs a sync of its folder).
    void makeBothJournals() {
        EXPECT_TRUE(GameRecover::commitSaveSet(kSetB));
        EXPECT_TRUE(startWith(kSetA));
    }
    // Steps of one clean switch from A to B.
    int stepsOfACleanSwitch() {
        // Without this the counted switch could include creating a journal file, and its steps
        // would not match those of the later switches that are broken by number.
        makeBothJournals();
        int steps = 0;
        {
            // The block ends the recorder before startWith puts its own in place; the count is
            // taken while this one is still there.
            testing_env::RecordingFileOperations recording;
            EXPECT_TRUE(GameRecover::commitSaveSet(kSetB));
            steps = recording.steps();
        }
        // Puts A back, so the caller can repeat the very switch that was counted.
        EXPECT_TRUE(startWith(kSetA));
        return steps;
    }
    // Runs `work` in a child process that is killed at `step` of its file operations.
    void runKilledAt(int step, const std::function<void()>& work) {
        // The child has its own copy of the memory but works on the same disk. After the kill the
        // parent sees what a crash would leave: the files, and nothing the child still held in
        // memory.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            testing_env::RecordingFileOperations killing;
            killing.killAtStep(step);
            work();
            // _exit leaves without running destructors or the rest of the test program, which
            // would otherwise go on in the child as well.
            _exit(1);  // the kill did not happen
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A kill ends the child with status 0 and a finished child ends with 1, so a step number
        // beyond the last operation fails here and does not pass unnoticed.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "step " << step;
    }
    // After the next start has settled the save, it must be one set whole, with no leftovers.
    Files expectOneWholeSet(const std::string& when) {
        EXPECT_TRUE(GameRecover::settleInterruptedDump()) << when;
        const Files files = currentFiles(env);
        // Both whole sets are accepted, but no mixture: B's props beside A's recover.txt would
        // match neither map.
        EXPECT_TRUE(files == expectedFiles(kSetA) || files == expectedFiles(kSetB))
            << when << ": " << describe(files);
        for (const char* debris : kDebris)
            EXPECT_FALSE(env.writableFileExists(debris)) << when << ": " << debris;
        // Handed back so that the caller can find out which of the two sets survived.
        return files;
    }

    testing_env::GameTestEnv env{"files"};
};

TEST_F(SaveSetTest, ACleanSwitchReplacesTheWholeSetWithTwoSyncs) {
    testing_env::RecordingFileOperations recording;
    ASSERT_TRUE(GameRecover::commitSaveSet(kSetB));
    // Compared without settling first: after a clean commit the files are already in their places.
    EXPECT_EQ(currentFiles(env), expectedFiles(kSetB));
    for (const char* debris : kDebris)
        EXPECT_FALSE(env.writableFileExists(debris)) << debris;
    // SetUp has made one journal file, so this switch makes the second: one sync for the journal
    // and one for the folder that gained it.
    EXPECT_EQ(recording.syncCount(), 2);
    // The file that did not change is not written again.
    for (const auto& operation : recording.operations())
        EXPECT_EQ(operation.path.find("window_start.txt"), std::string::npos)
            << operation.describe();
}

TEST_F(SaveSetTest, AKillAtAnyStepLeavesTheOldOrTheNewSet) {
    const int steps = stepsOfACleanSwitch();
    // Guards the loop: with hardly any steps counted it would pass without testing much.
    ASSERT_GT(steps, 3);
    // Collected over all steps, because no single step is known to give a certain set. Both must
    // turn up, or the kills would have covered just one side of the moment at which the new set
    // counts.
    bool sawOld = false, sawNew = false;
    for (int step = 0; step < steps; ++step) {
        // Started over each time, since the run before may have ended with B on disk.
        ASSERT_TRUE(startWith(kSetA));
        runKilledAt(step, [] { GameRecover::commitSaveSet(kSetB); });
        const Files files = expectOneWholeSet("kill at step " + std::to_string(step));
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
        ASSERT_TRUE(startWith(kSetA));
        {
            testing_env::RecordingFileOperations failing;
            failing.failAtStep(step);
            // Unlike a kill, a failure lets the code go on, so it has to notice it. The answer
            // must be false at each step, even at one after which the next start completes the new
            // set.
            EXPECT_FALSE(GameRecover::commitSaveSet(kSetB)) << "step " << step;
        }
        expectOneWholeSet("failure at step " + std::to_string(step));
    }
}

// The journal is on the disk but the files are still the old ones: the start writes them.
class InterruptedSwitchTest : public SaveSetTest {
  protected:
    void SetUp() override {
        SaveSetTest::SetUp();
        makeBothJournals();
        // Index of the first sync in a clean switch, which is taken as the moment the journal is
        // on disk; -1 until it is found.
        int committedAt = -1;
        {
            testing_env::RecordingFileOperations recording;
            ASSERT_TRUE(GameRecover::commitSaveSet(kSetB));
            // The condition on committedAt stops at the first sync. If that is operation 3, the
            // child below is killed at operation 4, before the files are replaced.
            for (int i = 0; i < recording.steps() && committedAt < 0; ++i) {
                if (recording.operations()[i].kind == testing_env::FileOperation::Kind::Sync)
                    committedAt = i;
            }
        }
        ASSERT_GE(committedAt, 0);
        // The recorded switch went through to B; going back to A lets the child repeat it with the
        // same step numbers.
        ASSERT_TRUE(startWith(kSetA));
        // Killed right after the journal was synced.
        runKilledAt(committedAt + 1, [] { GameRecover::commitSaveSet(kSetB); });
        // Checks the starting point of these tests: B is safe in a journal while the files still
        // show A.
        ASSERT_EQ(currentFiles(env), expectedFiles(kSetA));
        ASSERT_TRUE(env.writableFileExists("temp/.journal") &&
                    env.writableFileExists("temp/.journal.b"));
    }
    int stepsOfTheApply() {
        testing_env::RecordingFileOperations recording;
        // Keeps a copy of the interrupted state beside temp/, out of reach of the settling.
        // fs::copy and fs::remove_all are direct library calls, so the test's own copying does not
        // add to the recorded steps.
        fs::copy(env.writableDir() + "/temp", env.writableDir() + "/saved",
                 fs::copy_options::recursive);
        EXPECT_TRUE(GameRecover::settleInterruptedDump());
        EXPECT_EQ(currentFiles(env), expectedFiles(kSetB));
        restore();
        return recording.steps();
    }
    void restore() {
        // The folder is removed first because fs::copy, without an overwrite option, reports an
        // error for a file that already exists, and because files added by the last run would
        // otherwise stay.
        fs::remove_all(env.writableDir() + "/temp");
        fs::copy(env.writableDir() + "/saved", env.writableDir() + "/temp",
                 fs::copy_options::recursive);
    }
};

TEST_F(InterruptedSwitchTest, TheStartWritesTheJournalsSetEvenWhenKilledWhileDoingIt) {
    const int steps = stepsOfTheApply();
    // Makes sure that some kills fall between the first and the last operation of the apply.
    ASSERT_GT(steps, 2);
    for (int step = 0; step < steps; ++step) {
        restore();
        runKilledAt(step, [] { GameRecover::settleInterruptedDump(); });
        // Here the old set is no longer accepted: the journal was complete before the first kill,
        // so each run has to end with B.
        EXPECT_EQ(expectOneWholeSet("apply killed at step " + std::to_string(step)),
                  expectedFiles(kSetB));
    }
}

TEST_F(InterruptedSwitchTest, AStartWhoseApplyFailsOffersNoSave) {
    const int steps = stepsOfTheApply();
    for (int step = 0; step < steps; ++step) {
        restore();
        GameRecover* recover = GameRecover::getRecover();
        {
            testing_env::RecordingFileOperations failing;
            failing.failAtStep(step);
            // The files may be half replaced at this point, so the start reports failure and
            // offers nothing instead of resuming a mixture.
            EXPECT_FALSE(recover->initRecoverData()) << "step " << step;
        }
        EXPECT_FALSE(recover->needRecover()) << "step " << step;
        EXPECT_TRUE(env.log().contains("the interrupted save could not be finished"));
        // The next start, without the fault, finishes the new set and offers it.
        EXPECT_TRUE(recover->initRecoverData());
        EXPECT_TRUE(recover->needRecover());
        // 1000004 is B's base window, so it is the journal's set that is offered and not the older
        // one.
        EXPECT_EQ(recover->getBaseWindTag(), 1000004);
        EXPECT_EQ(currentFiles(env), expectedFiles(kSetB));
    }
}

// Journals that are not whole are never applied: the set on disk stands.
TEST_F(SaveSetTest, ATornOrForeignJournalIsIgnoredAndRemoved) {
    // All variants are made from a journal of B, while the disk holds A. If a damaged one were
    // applied, B's files would show up.
    const std::string journal = SaveJournal::encode(kSetB);
    const std::string flipped = [&] {
        std::string bytes = journal;
        // Flips one bit in the middle and keeps the length, so the damage can be noticed from the
        // content alone.
        bytes[bytes.size() / 2] ^= 0x20;
        return bytes;
    }();
    // Five ways of not being whole: one byte short, cut after 12 bytes, one bit changed, one byte
    // too many, and text that is no journal at all.
    for (const std::string& bytes : {journal.substr(0, journal.size() - 1), journal.substr(0, 12),
                                     flipped, journal + "x", std::string("not a journal")}) {
        ASSERT_TRUE(startWith(kSetA));
        env.writeWritableFile("temp/.journal", bytes);
        EXPECT_EQ(expectOneWholeSet("torn journal"), expectedFiles(kSetA));
        // Removed and not just skipped, so that the following start does not meet it again.
        EXPECT_FALSE(env.writableFileExists("temp/.journal"));
        EXPECT_TRUE(env.log().contains("the save journal is not whole"));
    }
}

// A file saved on its own after a commit goes into the journal too, or the next start would
// bring the journal's older copy back over it.
TEST_F(SaveSetTest, TurningTheSaveOffSurvivesTheNextStart) {
    GameRecover* recover = GameRecover::getRecover();
    ASSERT_TRUE(recover->initRecoverData());
    ASSERT_TRUE(recover->needRecover());
    ASSERT_TRUE(recover->removeRecover());
    // Stands for the next start: it settles the journals before it reads recover.txt, which is
    // where an older copy could come back.
    ASSERT_TRUE(recover->initRecoverData());
    EXPECT_FALSE(recover->needRecover());
    EXPECT_EQ(savedRecover(env)["needReCover"], false);
    // The other files of the set are still A's, so turning the save off did not cost any window
    // copy.
    EXPECT_EQ(env.readWritableFile("temp/pop_Clock.txt"), "A clock");
}

// ---------------------------------------------------------------- saves of earlier builds

TEST_F(SaveSetTest, AStagedSaveOfAnEarlierBuildResumes) {
    // Removes the journals made by SetUp along with the files, so the staged save is the only one
    // to be found.
    fs::remove_all(env.writableDir() + "/temp");
    ASSERT_TRUE(StagedSaveSet::commit(kSetB));
    GameRecover* recover = GameRecover::getRecover();
    // Goes through the normal start, which has to recognise the older layout without being told.
    ASSERT_TRUE(recover->initRecoverData());
    EXPECT_TRUE(recover->needRecover());
    EXPECT_EQ(recover->getBaseWindTag(), 1000004);
    EXPECT_EQ(currentFiles(env), expectedFiles(kSetB));
}

TEST_F(SaveSetTest, AStagedCommitOfAnEarlierBuildKilledAtAnyStepIsSettled) {
    fs::remove_all(env.writableDir() + "/temp");
    ASSERT_TRUE(StagedSaveSet::commit(kSetA));
    int steps = 0;
    {
        testing_env::RecordingFileOperations recording;
        ASSERT_TRUE(StagedSaveSet::commit(kSetB));
        // Counts the older commit's own operations; they differ from those of a journal switch, so
        // stepsOfACleanSwitch cannot be used.
        steps = recording.steps();
    }
    bool sawOld = false, sawNew = false;
    for (int step = 0; step < steps; ++step) {
        // Each round begins from an empty folder, so nothing that settling the previous round left
        // behind can help or disturb it.
        fs::remove_all(env.writableDir() + "/temp");
        ASSERT_TRUE(StagedSaveSet::commit(kSetA));
        runKilledAt(step, [] { StagedSaveSet::commit(kSetB); });
        // The older code makes the interrupted state, and today's settling has to bring it to one
        // whole set.
        const Files files = expectOneWholeSet("staged kill at step " + std::to_string(step));
        sawOld = sawOld || files == expectedFiles(kSetA);
        sawNew = sawNew || files == expectedFiles(kSetB);
    }
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

// A power cut right after an earlier build renamed its marker in may keep the marker and lose
// the staging folder (its creation was never synced): nothing had moved in yet.
TEST_F(SaveSetTest, AStagedMarkerWithoutItsStagingFolderLeavesThePreviousSave) {
    fs::remove_all(env.writableDir() + "/temp");
    ASSERT_TRUE(StagedSaveSet::commit(kSetA));
    // The marker lists B's names, pop_Guizi.txt among them, but there is no folder to take them
    // from. Settling must not delete A's pop_Clock.txt just because the list lacks it.
    env.writeWritableFile(
        "temp/.commit",
        R"(["gettedProps.txt", "window_start.txt", "pop_Guizi.txt", "recover.txt"])");
    EXPECT_EQ(expectOneWholeSet("marker without staging"), expectedFiles(kSetA));
    EXPECT_FALSE(env.writableFileExists("temp/.commit"));
}

TEST_F(SaveSetTest, AStagedCommitThatCannotBeFinishedOffersNoSave) {
    fs::remove_all(env.writableDir() + "/temp");
    ASSERT_TRUE(StagedSaveSet::commit(kSetA));
    // Killed after the marker, before anything moved in: the start must finish the switch.
    int markerAt = -1;
    {
        testing_env::RecordingFileOperations recording;
        ASSERT_TRUE(StagedSaveSet::commit(kSetB));
        for (int i = 0; i < recording.steps() && markerAt < 0; ++i) {
            // The marker is recognised by its rename to temp/.commit; renames of other files do
            // not count.
            const testing_env::FileOperation& operation = recording.operations()[i];
            if (operation.kind == testing_env::FileOperation::Kind::Rename &&
                operation.target == env.writableDir() + "/temp/.commit")
                markerAt = i;
        }
    }
    ASSERT_GE(markerAt, 0);
    // The recorded commit has ended with B, so the state is built again from nothing before the
    // same commit is run to be killed.
    fs::remove_all(env.writableDir() + "/temp");
    ASSERT_TRUE(StagedSaveSet::commit(kSetA));
    runKilledAt(markerAt + 2, [] { StagedSaveSet::commit(kSetB); });
    // Confirms that the kill came late enough for the marker to be there; otherwise the start
    // would have nothing to finish.
    ASSERT_TRUE(env.writableFileExists("temp/.commit"));

    GameRecover* recover = GameRecover::getRecover();
    {
        testing_env::RecordingFileOperations failing;
        // Steps count from 0, so the failure leaves the files of two sets mixed in the folder.
        failing.failAtStep(1);  // the second file moved in
        EXPECT_FALSE(recover->initRecoverData());
    }
    EXPECT_FALSE(recover->needRecover());
    EXPECT_TRUE(env.log().contains("finishing the commit failed"));
    // The second start picks up from that mixture: it has to cope with files that were already
    // moved in and finish the others.
    EXPECT_TRUE(recover->initRecoverData());
    EXPECT_EQ(recover->getBaseWindTag(), 1000004);
    EXPECT_EQ(currentFiles(env), expectedFiles(kSetB));
}

// ---------------------------------------------------------------- dump and resume

class DumpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Fetched here, after the env member has been built, so that both work on its content.
        director = GameDirector::getDirector();
        factory = GameLayerFactory::getFactory();
    }
    // The hook is static and would stay set for the next test.
    void TearDown() override { KroFileUtiles::setBeforeRenameHook(nullptr); }

    testing_env::GameTestEnv env{"windows"};
    GameDirector* director = nullptr;
    GameLayerFactory* factory = nullptr;
};

TEST_F(DumpTest, ADumpSavesEveryWindowTheInventoryAndTheScreen) {
    director->swapWind(factory->getGameWind(1000003));
    // The base window is given its frames before the pop-up is asked for, so the pop-up opens over
    // 1000003.
    env.runFrames(2);
    director->popUp(factory->getGameWind(1000004));
    env.runFrames(2);
    ASSERT_EQ(director->getCurrentBaseGameWindTag(), 1000003);
    ASSERT_EQ(director->getCurrentPopGameWindTag(), 1000004);
    // Masks, board and hotspot are moved away from their starting values, so a dump that wrote
    // defaults would be noticed.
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
    // Goes through every loaded window and not just the two on screen, since progress made in a
    // window that was left must be kept too.
    for (int tag : factory->getLoadedGameWindTagVec()) {
        Json::Value saved, shown;
        ASSERT_TRUE(JsonReading::parse(
            env.readWritableFile("temp/" + factory->getGameWindConfigFileName(tag)), saved));
        ASSERT_TRUE(JsonReading::parse(factory->getGameWindJsonString(tag), shown));
        // Compared as parsed values, so differences in spacing or in the order of keys do not
        // matter.
        EXPECT_EQ(saved, shown) << tag;
    }

    // Resuming with a rebuild shows the saved screen again from the saved copies.
    GameLogic::setUsedMaskNum(0);
    // With true the windows are rebuilt, so the state checked below has to be read from the saved
    // copies and cannot be left over in memory.
    ASSERT_TRUE(GameRecover::getRecover()->recover(true));
    env.runFrames(2);
    EXPECT_EQ(director->getCurrentBaseGameWindTag(), 1000003);
    EXPECT_EQ(director->getCurrentPopGameWindTag(), 1000004);
    EXPECT_EQ(GameLogic::getUsedMaskNum(), 2);
    // 31 is the state NPC 3 was moved to before the dump.
    EXPECT_EQ(factory->getGameWind(1000003)->getNPC(3)->getCurrentState()->getTag(), 31);
    EXPECT_TRUE(boxTexts(env).empty());
}

TEST_F(DumpTest, WithoutAPopUpNothingPopsUpOnResume) {
    director->swapWind(factory->getGameWind(1000003));
    env.runFrames(2);
    ASSERT_TRUE(GameRecover::getRecover()->dumpRecoverFile());
    EXPECT_EQ(savedRecover(env)["popWindTag"], -1);
    // With false the resume is done without a rebuild; the base window comes back and the -1 must
    // not be taken for a window to open.
    ASSERT_TRUE(GameRecover::getRecover()->recover(false));
    env.runFrames(2);
    EXPECT_EQ(director->getCurrentBaseGameWindTag(), 1000003);
    EXPECT_EQ(director->getCurrentPopGameWindTag(), -1);
}

TEST_F(DumpTest, TheMainMenuIsNeverDumped) {
    director->mainPage();
    env.runFrames(2);
    ASSERT_TRUE(director->isInMainPage());
    // Not even valid JSON, so an attempt to read and rewrite it would be noticed as surely as a
    // plain overwrite.
    env.writeWritableFile("temp/recover.txt", "previous save");
    // Having nothing to save counts as success, so the caller does not report an error when
    // leaving from the menu.
    EXPECT_TRUE(GameRecover::getRecover()->dumpRecoverFile());
    EXPECT_TRUE(env.log().contains(
        "Infor : GameRecover::dumpRecoverFile --> This is in MainPage so not need dump file !"));
    EXPECT_EQ(env.readWritableFile("temp/recover.txt"), "previous save");
    EXPECT_FALSE(env.writableFileExists("temp/window_start.txt"));
}

TEST_F(DumpTest, ADumpThatCannotBeCommittedKeepsThePreviousSaveOffered) {
    director->swapWind(factory->getGameWind(1000003));
    env.runFrames(2);
    GameRecover* recover = GameRecover::getRecover();
    ASSERT_TRUE(recover->dumpRecoverFile());
    const std::string previous = env.readWritableFile("temp/recover.txt");
    // Makes the second screen differ from the saved one; a pop-up tag of -1 further down then
    // proves that the values are still those of the first dump.
    director->popUp(factory->getGameWind(1000004));
    env.runFrames(2);
    // The first dump has logged its success, which would spoil the check that no such line follows
    // the failed one.
    env.log().clear();
    {
        // The disk is full for a moment: the journal of the new set cannot be written.
        testing_env::RecordingFileOperations failing;
        failing.failWritesTo("/temp/");
        EXPECT_FALSE(recover->dumpRecoverFile());
    }
    EXPECT_TRUE(env.log().contains("Infor : GameRecover::dumpRecoverFile --> end .... [Faild] !"));
    // A failed save never reads as a good one in the log.
    EXPECT_FALSE(env.log().contains("save GameWind and GettedProps OK"));
    EXPECT_TRUE(env.log().contains("the save journal could not be written"));
    // The values in memory must go on describing the save on disk, and not the screen whose dump
    // has just failed.
    EXPECT_TRUE(recover->needRecover());
    EXPECT_EQ(recover->getBaseWindTag(), 1000003);
    EXPECT_EQ(recover->getPopWindTag(), -1);
    EXPECT_EQ(env.readWritableFile("temp/recover.txt"), previous);
    // The next start offers the previous save.
    ASSERT_TRUE(recover->initRecoverData());
    EXPECT_TRUE(recover->needRecover());
    EXPECT_EQ(recover->getBaseWindTag(), 1000003);
    EXPECT_EQ(recover->getPopWindTag(), -1);
    EXPECT_TRUE(boxTexts(env).empty());
}

TEST_F(DumpTest, EveryFileThatFailsIsLoggedAndTheCommittedSaveStillResumes) {
    director->swapWind(factory->getGameWind(1000003));
    env.runFrames(2);
    GameRecover* recover = GameRecover::getRecover();
    {
        testing_env::RecordingFileOperations failing;
        // Just these two copies fail. The journal, under another name, gets through, so the set is
        // committed and its files are incomplete.
        failing.failWritesTo("window_hospital.txt");
        failing.failWritesTo("pop_Clock.txt");
        // The answer is false although the progress is not lost; the caller learns that not every
        // file was written.
        EXPECT_FALSE(recover->dumpRecoverFile());
    }
    // Both names must be logged, so the first failing file does not keep the second from being
    // tried.
    for (const char* name : {"window_hospital.txt", "pop_Clock.txt"}) {
        EXPECT_TRUE(env.log().contains(
            std::string("Error : GameRecover::dumpRecoverFile ---> saveGameWindData error! file "
                        "name is [") +
            name + "]"))
            << name;
    }
    // The set was committed: this process reads the failed files from it, and the next start
    // writes them.
    int hospitalTag = -1;
    // The tag is looked up through the factory's file name, so the test does not depend on the
    // number the content gives that window.
    for (int tag : factory->getLoadedGameWindTagVec()) {
        if (factory->getGameWindConfigFileName(tag) == "window_hospital.txt")
            hospitalTag = tag;
    }
    bool ok = false;
    Json::Value read, shown;
    // The content is right although no such file is on disk, as checked below; a reader that went
    // straight to the folder would get an empty text here.
    ASSERT_TRUE(JsonReading::parse(recover->getGameWindFileData("window_hospital.txt", ok), read));
    ASSERT_TRUE(JsonReading::parse(factory->getGameWindJsonString(hospitalTag), shown));
    EXPECT_EQ(read, shown);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(env.writableFileExists("temp/window_hospital.txt"));
    // Stands for the next start, this time without the fault; it writes the two missing copies
    // from the journal.
    ASSERT_TRUE(recover->initRecoverData());
    EXPECT_TRUE(recover->needRecover());
    EXPECT_EQ(recover->getBaseWindTag(), 1000003);
    EXPECT_TRUE(env.writableFileExists("temp/window_hospital.txt"));
    EXPECT_TRUE(env.writableFileExists("temp/pop_Clock.txt"));
}

TEST_F(DumpTest, ADumpSyncsAtMostThreeTimesAndRewritesOnlyWhatChanged) {
    director->swapWind(factory->getGameWind(1000003));
    env.runFrames(2);
    GameRecover* recover = GameRecover::getRecover();
    ASSERT_TRUE(recover->dumpRecoverFile());
    // Once the copies the first dump wrote are synced, the next journal need not carry them.
    ASSERT_TRUE(GameRecover::syncSavedFiles());
    // The single change between the two dumps; all that the second one writes has to follow from
    // it.
    factory->getGameWind(1000003)->getNPC(3)->nextState(false);
    testing_env::RecordingFileOperations recording;
    ASSERT_TRUE(recover->dumpRecoverFile());
    // One sync (the journal's), and one of its folder when that journal file is new.
    EXPECT_LE(recording.syncCount(), 2);
    std::vector<std::string> written;
    for (const auto& operation : recording.operations()) {
        // Syncs, renames and other operations are left out, and paths are cut to the file name for
        // comparing.
        if (operation.kind == testing_env::FileOperation::Kind::Write)
            written.push_back(fs::path(operation.path).filename().string());
    }
    ASSERT_EQ(written.size(), 2u);
    // rfind with position 0 tests for a prefix, so either journal, .journal or .journal.b, is
    // accepted. It comes first because the set has to be safe before a file is replaced.
    EXPECT_EQ(written[0].rfind(".journal", 0), 0u) << written[0];
    // recover.txt is not among the writes: the windows on screen, the masks and the board are as
    // they were, so its content is the same.
    EXPECT_EQ(written[1], "window_start.txt");
    // The journal names the whole set but carries the bytes of the changed window only.
    const auto changes = SaveJournal::decodeChanges(env.readWritableFile("temp/" + written[0]));
    ASSERT_TRUE(changes);
    std::vector<std::string> carried;
    for (const auto& change : *changes) {
        // An entry without bytes just names a file of the set whose copy on disk is already good.
        if (change.after.bytes)
            carried.push_back(change.name);
    }
    EXPECT_EQ(carried, std::vector<std::string>{"window_start.txt"});
    EXPECT_GT(changes->size(), 3u);
}

// A resume that cannot be shown (nothing names a base window, the inventory cannot be read)
// is reported, turns the save off and starts a new game, so the player is never left on the
// finished loading screen.
TEST_F(DumpTest, AResumeThatCannotBeShownStartsANewGame) {
    GameRecover* recover = GameRecover::getRecover();
    ASSERT_FALSE(recover->needRecover());
    // The inventory holds a key, so the empty bar checked below shows that the new game did not
    // take it over.
    env.writeWritableFile("temp/gettedProps.txt",
                          R"({"packageProps": [{"enumName": "Props_Key"}]})");
    // Nothing saved names a base window (-1).
    EXPECT_FALSE(recover->recover(false));
    env.runFrames(2);
    // The first text is the same in both halves of this test; the second tells the causes apart,
    // 193 for a missing base window and 176 for an inventory that cannot be read.
    EXPECT_EQ(boxTexts(env), (std::vector<std::string>{kSource + " function:recover line:163",
                                                       kSource + " function:recover line:193"}));
    EXPECT_TRUE(env.log().contains("the save cannot be resumed, a new game starts"));
    EXPECT_EQ(director->getCurrentBaseGameWindTag(), 1000003);
    EXPECT_TRUE(director->getToolLayer()->getPackageItems().empty());
    EXPECT_FALSE(recover->needRecover());
    // Written to disk too, so the next start does not offer the same unusable save again.
    EXPECT_EQ(savedRecover(env)["needReCover"], false);

    env.messageBoxes().clear();
    // Moves away from the first window of a new game, so that being back in 1000003 at the end
    // proves a new game was started.
    director->swapWind(factory->getGameWind(1000004));
    env.runFrames(2);
    fs::remove(env.writableDir() + "/temp/gettedProps.txt");
    // A directory in place of the file makes it unreadable; merely removing it would read as an
    // empty inventory and not as an error.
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
