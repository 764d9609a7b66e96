// Every state a power cut may leave while the game saves, checked to resume whole.
//
// Two saves in a row are recorded at the file layer (the second one starts while the files of
// the first may still be in the cache only), every disk state a power cut after each recorded
// step may leave is built, and the start-up repair runs on it. It must leave exactly the set
// before the cut save or the set after it, and no leftovers of the save machinery.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "GameRecover.h"
#include "StagedSaveSet.h"
#include "common/game/crash_states.h"
#include "common/game/game_test_env.h"
#include "common/game/recording_file_operations.h"
#include "engine/file_utils.h"

namespace {

namespace fs = std::filesystem;
using testing_env::CrashStates;
using testing_env::DiskImage;
using SaveSet = std::vector<std::pair<std::string, std::string>>;

// Each set's recover file names its own base window, so the resumed save shows which set it is.
const char* const kRecoverX =
    R"({"CurrentVersionCode":2,"needReCover":true,"baseWindTag":1000003})";
const char* const kRecoverA =
    R"({"CurrentVersionCode":2,"needReCover":true,"baseWindTag":1000004})";
const char* const kRecoverB =
    R"({"CurrentVersionCode":2,"needReCover":true,"baseWindTag":1000005})";

const SaveSet kSetX = {{"gettedProps.txt", "X props X"},
                       {"window_start.txt", "X start X"},
                       {"pop_Clock.txt", "X clock X"},
                       {"recover.txt", kRecoverX}};
// One file changes, one stays as it was (texts differ at both ends, so a half-written file
// over its older bytes is a state of its own).
const SaveSet kSetA = {{"gettedProps.txt", "A props A"},
                       {"window_start.txt", "X start X"},
                       {"pop_Clock.txt", "A clock A"},
                       {"recover.txt", kRecoverA}};
// One window goes away and one comes in; the inventory stays as A wrote it (so it is not
// written again while A's copy may still be in the cache only).
const SaveSet kSetB = {{"gettedProps.txt", "A props A"},
                       {"window_start.txt", "B start B"},
                       {"pop_Guizi.txt", "B cabinet B"},
                       {"recover.txt", kRecoverB}};

int baseTagOf(const SaveSet& set) {
    return &set == &kSetX ? 1000003 : &set == &kSetA ? 1000004 : 1000005;
}

using Commit = std::function<bool(const SaveSet&)>;

struct Tally {
    std::size_t crashPoints = 0;
    std::size_t states = 0;
    std::size_t failed = 0;
    std::vector<std::string> examples;  // the first few failures
};

// True when the settled tree is exactly `set` under "temp/" (the journal aside).
bool holdsExactly(const DiskImage& settled, const SaveSet& set) {
    DiskImage expected;
    expected.folders = {"temp"};
    for (const auto& [name, bytes] : set)
        expected.files["temp/" + name] = bytes;
    DiskImage actual = settled;
    actual.files.erase("temp/.journal");
    return actual == expected;
}

// A fresh folder for the states: in memory when the machine has a memory file system (each
// state is written out and settled, thousands of times), else under the test's own folder.
std::string makeStateFolder(const std::string& fallbackParent) {
    std::string pattern =
        (fs::is_directory("/dev/shm") ? std::string("/dev/shm") : fallbackParent) +
        "/embervale-crash-states-XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) : fallbackParent;
}

class SaveCrashStatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameRecover::getRecover();
        root = makeStateFolder(env.writableDir());
        engine::FileUtils::getInstance()->setWritablePath(root);
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setWritablePath(env.writableDir());
        std::error_code ignored;
        if (root != env.writableDir())
            fs::remove_all(root, ignored);
    }

    // Records `commit` going from X to A and then to B, and checks every crash state.
    Tally check(const Commit& commit) {
        fs::remove_all(root + "/temp");
        EXPECT_TRUE(commit(kSetX));
        EXPECT_TRUE(GameRecover::settleInterruptedDump());
        const DiskImage start = DiskImage::read(root);
        EXPECT_TRUE(holdsExactly(start, kSetX)) << start.describe();

        std::vector<testing_env::FileOperation> operations;
        std::size_t firstSaveSteps = 0;
        {
            testing_env::RecordingFileOperations recording;
            EXPECT_TRUE(commit(kSetA));
            firstSaveSteps = recording.operations().size();
            EXPECT_TRUE(commit(kSetB));
            operations = testing_env::relativeTo(root, recording.operations());
        }
        const CrashStates states(start, operations);
        Tally tally;
        tally.crashPoints = states.crashPoints();
        for (std::size_t done = 0; done < states.crashPoints(); ++done) {
            // Once a save has returned, it must survive.
            std::vector<const SaveSet*> accepted;
            if (done < firstSaveSteps)
                accepted = {&kSetX, &kSetA};
            else if (done == firstSaveSteps)
                accepted = {&kSetA};
            else if (done < operations.size())
                accepted = {&kSetA, &kSetB};
            else
                accepted = {&kSetB};
            states.forEachState(done, [&](const DiskImage& image) {
                ++tally.states;
                const bool written = image.write(root);
                const bool settled = GameRecover::settleInterruptedDump();
                const DiskImage after = DiskImage::read(root);
                const SaveSet* resumed = nullptr;
                for (const SaveSet* set : accepted) {
                    if (holdsExactly(after, *set))
                        resumed = set;
                }
                // The next start offers that set's save.
                GameRecover* recover = GameRecover::getRecover();
                const bool offered = resumed && recover->initRecoverData() &&
                                     recover->needRecover() &&
                                     recover->getBaseWindTag() == baseTagOf(*resumed);
                if (written && settled && offered)
                    return;
                ++tally.failed;
                if (tally.examples.size() < 3) {
                    tally.examples.push_back(
                        "after " + std::to_string(done) + " steps" +
                        (done > 0 ? " (last: " + operations[done - 1].describe() + ")" : "") +
                        (settled ? "" : ", settle failed") + "\n  cut:     " + image.describe() +
                        "\n  settled: " + after.describe());
                }
            });
        }
        return tally;
    }

    void report(const char* design, const Tally& tally) {
        std::printf("crash states of the %s save: %zu built after %zu crash points, %zu failed\n",
                    design, tally.states, tally.crashPoints, tally.failed);
        for (const std::string& example : tally.examples)
            std::printf("  %s\n", example.c_str());
    }

    testing_env::GameTestEnv env{"files"};
    std::string root;
};

TEST_F(SaveCrashStatesTest, EveryCrashStateOfTheJournalSaveResumesWhole) {
    const Tally tally = check([](const SaveSet& set) { return GameRecover::commitSaveSet(set); });
    report("journal", tally);
    EXPECT_GT(tally.states, 1000u);
    EXPECT_EQ(tally.failed, 0u);
}

// Saves that earlier builds were writing when the power went must resume whole as well.
TEST_F(SaveCrashStatesTest, EveryCrashStateOfTheStagedSaveOfEarlierBuildsResumesWhole) {
    const Tally tally = check([](const SaveSet& set) { return StagedSaveSet::commit(set); });
    report("staged (earlier builds)", tally);
    EXPECT_GT(tally.states, 100u);
    EXPECT_EQ(tally.failed, 0u);
}

}  // namespace
