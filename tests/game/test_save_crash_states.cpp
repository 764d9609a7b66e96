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

#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameRecover.h"
#include "JsonReading.h"
#include "NPC.h"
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

// Makes save number 0, 1 or 2 (the one before the recorded two, and those two).
using Save = std::function<bool(int which)>;

struct Tally {
    std::size_t crashPoints = 0;
    std::size_t states = 0;
    std::size_t failed = 0;
    std::vector<std::string> examples;  // the first few failures
};

// What a tree holds of the save: everything under "temp/" but the two journals.
DiskImage saveIn(const DiskImage& tree) {
    DiskImage save;
    for (const auto& [path, bytes] : tree.files) {
        if (path.rfind("temp/", 0) == 0 && path != "temp/.journal" && path != "temp/.journal.b")
            save.files[path] = bytes;
    }
    for (const std::string& folder : tree.folders) {
        if (folder == "temp" || folder.rfind("temp/", 0) == 0)
            save.folders.insert(folder);
    }
    return save;
}

// The base window the recover file of a save names.
int baseTagIn(const DiskImage& save) {
    auto found = save.files.find("temp/recover.txt");
    Json::Value root;
    if (found == save.files.end() || !JsonReading::parse(found->second, root) || !root.isObject())
        return -2;
    return root.get("baseWindTag", -2).asInt();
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

    // Makes save 0, records saves 1 and 2, and checks every crash state of the two. With
    // `foreignWrites`, each state is also checked with the recover file then rewritten by another
    // program (a tool that turns the save off): the start must leave that file as it is.
    Tally check(const Save& save, bool foreignWrites = false) {
        fs::remove_all(root + "/temp");
        std::vector<DiskImage> saves;
        EXPECT_TRUE(save(0));
        EXPECT_TRUE(GameRecover::settleInterruptedDump());
        const DiskImage start = DiskImage::read(root);
        saves.push_back(saveIn(start));

        std::vector<testing_env::FileOperation> operations;
        std::size_t firstSaveSteps = 0;
        {
            testing_env::RecordingFileOperations recording;
            EXPECT_TRUE(save(1));
            firstSaveSteps = recording.operations().size();
            saves.push_back(saveIn(DiskImage::read(root)));
            EXPECT_TRUE(save(2));
            saves.push_back(saveIn(DiskImage::read(root)));
            operations = testing_env::relativeTo(root, recording.operations());
        }
        const CrashStates states(start, operations);
        Tally tally;
        tally.crashPoints = states.crashPoints();
        for (std::size_t done = 0; done < states.crashPoints(); ++done) {
            // Once a save has returned, it must survive.
            std::vector<int> accepted;
            if (done < firstSaveSteps)
                accepted = {0, 1};
            else if (done == firstSaveSteps)
                accepted = {1};
            else if (done < operations.size())
                accepted = {1, 2};
            else
                accepted = {2};
            states.forEachState(done, [&](const DiskImage& image) {
                ++tally.states;
                const bool written = image.write(root);
                const bool settled = GameRecover::settleInterruptedDump();
                const DiskImage after = DiskImage::read(root);
                int resumed = -1;
                for (int which : accepted) {
                    if (saveIn(after) == saves[static_cast<std::size_t>(which)])
                        resumed = which;
                }
                // The next start offers that save.
                GameRecover* recover = GameRecover::getRecover();
                const bool offered = resumed >= 0 && recover->initRecoverData() &&
                                     recover->needRecover() &&
                                     recover->getBaseWindTag() ==
                                         baseTagIn(saves[static_cast<std::size_t>(resumed)]);
                const bool foreignStands = !foreignWrites || foreignWriteStands(image);
                if (written && settled && offered && foreignStands)
                    return;
                ++tally.failed;
                if (tally.examples.size() < 3) {
                    tally.examples.push_back(
                        "after " + std::to_string(done) + " steps" +
                        (done > 0 ? " (last: " + operations[done - 1].describe() + ")" : "") +
                        (settled ? "" : ", settle failed") +
                        (foreignStands ? "" : ", a newer write was overridden") +
                        "\n  cut:     " + image.describe() + "\n  settled: " + after.describe());
                }
            });
        }
        return tally;
    }
    // Whether a newer recover file written over the state `image` survives the start.
    bool foreignWriteStands(DiskImage image) {
        const std::string foreign = R"({"CurrentVersionCode":2,"needReCover":false})";
        image.files["temp/recover.txt"] = foreign;
        if (!image.write(root))
            return false;
        GameRecover::settleInterruptedDump();
        const DiskImage after = DiskImage::read(root);
        auto found = after.files.find("temp/recover.txt");
        return found != after.files.end() && found->second == foreign;
    }
    // Saves kSetX, kSetA and kSetB through `commit`.
    static Save ofSets(const std::function<bool(const SaveSet&)>& commit) {
        return [commit](int which) {
            const SaveSet* sets[] = {&kSetX, &kSetA, &kSetB};
            return commit(*sets[which]);
        };
    }

    void report(const char* design, const Tally& tally) {
        std::printf("crash states of the %s save: %zu built after %zu crash points, %zu failed\n",
                    design, tally.states, tally.crashPoints, tally.failed);
        for (const std::string& example : tally.examples)
            std::printf("  %s\n", example.c_str());
    }

    testing_env::GameTestEnv env{testing_env::GameTestEnv::optionsFor("presentation")};
    std::string root;
};

TEST_F(SaveCrashStatesTest, EveryCrashStateOfTheJournalSaveResumesWhole) {
    const Tally tally =
        check(ofSets([](const SaveSet& set) { return GameRecover::commitSaveSet(set); }));
    report("journal", tally);
    EXPECT_GT(tally.states, 1000u);
    EXPECT_EQ(tally.failed, 0u);
}

// Saves as the game's saving thread makes them: each followed by the sync of its plain copies,
// so the next journal carries only what changed. Every state also keeps a newer write by
// another program.
TEST_F(SaveCrashStatesTest, EveryCrashStateOfSavesThatCarryOnlyWhatChangedResumesWhole) {
    const Tally tally =
        check(ofSets([](const SaveSet& set) {
                  return GameRecover::commitSaveSet(set) && GameRecover::syncSavedFiles();
              }),
              true);
    report("journal, synced between saves", tally);
    EXPECT_GT(tally.states, 300u);
    EXPECT_EQ(tally.failed, 0u);
}

// Saves that earlier builds were writing when the power went must resume whole as well.
TEST_F(SaveCrashStatesTest, EveryCrashStateOfTheStagedSaveOfEarlierBuildsResumesWhole) {
    const Tally tally =
        check(ofSets([](const SaveSet& set) { return StagedSaveSet::commit(set); }));
    report("staged (earlier builds)", tally);
    EXPECT_GT(tally.states, 100u);
    EXPECT_EQ(tally.failed, 0u);
}

// The game's own dump, twice: a hotspot changes and the player walks to the hospital, then the
// hotspot changes back (only the windows that changed are written again).
TEST_F(SaveCrashStatesTest, EveryCrashStateOfTwoDumpsOfTheGameResumesWhole) {
    GameDirector* director = GameDirector::getDirector();
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    // The shipped windows, whatever save an earlier test in this process left offered.
    GameRecover::getRecover()->removeRecover();
    factory->buildGameWindData();
    ASSERT_TRUE(factory->getGameWind(1000003) && factory->getGameWind(1000004));
    NPC* hotspot = factory->getGameWind(1000003)->getNPC(3100006);
    ASSERT_TRUE(hotspot && hotspot->getMyStateVec().size() > 1);
    director->swapWind(factory->getGameWind(1000003));
    env.runFrames(2);
    const Tally tally = check([&](int which) {
        if (which == 1) {
            director->swapWind(factory->getGameWind(1000004));
            env.runFrames(2);
        }
        if (which > 0)
            hotspot->nextState(true);
        return GameRecover::getRecover()->dumpRecoverFile();
    });
    report("game's", tally);
    EXPECT_GT(tally.states, 100u);
    EXPECT_EQ(tally.failed, 0u);
}

// The same two saves made by the autosave: written on the save's own thread, each followed by
// the sync of the copies it wrote when nothing else waits, every step of both on the record.
TEST_F(SaveCrashStatesTest, EveryCrashStateOfTwoAutosavesOfTheGameResumesWhole) {
    GameDirector* director = GameDirector::getDirector();
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    GameRecover* recover = GameRecover::getRecover();
    recover->removeRecover();
    factory->buildGameWindData();
    NPC* hotspot = factory->getGameWind(1000003)->getNPC(3100006);
    ASSERT_TRUE(hotspot && hotspot->getMyStateVec().size() > 1);
    director->swapWind(factory->getGameWind(1000003));
    env.runFrames(2);
    recover->setAutosaveOn(true);
    double seconds = 1000.0;
    const Tally tally = check([&](int which) {
        if (which == 1) {
            director->swapWind(factory->getGameWind(1000004));
            env.runFrames(2);
        }
        if (which > 0)
            hotspot->nextState(true);
        // The first autosave of the test's game, or a change a quiet second after the last.
        seconds += 2.0;
        recover->autosave(seconds);
        recover->waitForAutosaves();
        return GameRecover::getRecover()->needRecover();
    });
    report("autosave's", tally);
    // The steps of the save's thread are on the record (fewer states than a dump leaves: the
    // copies are synced once the journal is).
    EXPECT_GT(tally.crashPoints, 10u);
    EXPECT_GT(tally.states, 50u);
    EXPECT_EQ(tally.failed, 0u);
}

}  // namespace
