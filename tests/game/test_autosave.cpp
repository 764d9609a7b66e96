// The game saved as it is played: what changes is saved at most once a second on the save's own
// thread, the last change of a burst is not lost, a save that fails is logged and tried again
// while the game goes on, autosave off writes nothing, and a fork while a save is written leaves
// the child a whole save and a game that can save on its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FileOperations.h"
#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameRecover.h"
#include "JsonReading.h"
#include "KroFileUtiles.h"
#include "NPC.h"
#include "SaveWriter.h"
#include "ToolItem.h"
#include "ToolLayer.h"
#include "common/game/game_test_env.h"
#include "common/game/recording_file_operations.h"

namespace {

constexpr int kWard = 1000003;
constexpr int kCloseUp = 1000004;

class AutosaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        director = GameDirector::getDirector();
        factory = GameLayerFactory::getFactory();
        recover = GameRecover::getRecover();
        recover->setAutosaveOn(true);
        director->swapWind(factory->getGameWind(kWard));
        env.runFrames(2);
    }
    void TearDown() override {
        recover->waitForAutosaves();
        recover->setAutosaveOn(true);
    }

    // One frame's autosave at `seconds`, and its write waited for.
    void autosaveAt(double seconds) {
        recover->autosave(seconds);
        recover->waitForAutosaves();
    }
    Json::Value savedRecover() {
        Json::Value root;
        JsonReading::parse(env.readWritableFile("temp/recover.txt"), root);
        return root;
    }
    int savedPop() { return savedRecover().get("popWindTag", -2).asInt(); }
    int journalWrites(const testing_env::RecordingFileOperations& recording) {
        int writes = 0;
        for (const auto& operation : recording.operations())
            if (operation.kind == testing_env::FileOperation::Kind::Write &&
                operation.path.find("/temp/.journal") != std::string::npos)
                ++writes;
        return writes;
    }
    NPC* wardHotspot() { return factory->getGameWind(kWard)->getNPC(3); }
    // Whether the ward's saved copy is the ward as the game holds it now.
    bool wardSavedAsShown() {
        bool ok = false;
        Json::Value saved, shown;
        return JsonReading::parse(recover->getGameWindFileData("window_start.txt", ok), saved) &&
               ok && JsonReading::parse(factory->getGameWindJsonString(kWard), shown) &&
               saved == shown;
    }

    testing_env::GameTestEnv env{"windows"};
    GameDirector* director = nullptr;
    GameLayerFactory* factory = nullptr;
    GameRecover* recover = nullptr;
};

TEST_F(AutosaveTest, ABurstOfChangesIsWrittenOnceAtOnceAndOnceMoreWithItsLastChange) {
    autosaveAt(100.0);
    ASSERT_EQ(savedRecover()["baseWindTag"], kWard);
    ASSERT_EQ(savedPop(), -1);
    ASSERT_TRUE(wardSavedAsShown());

    testing_env::RecordingFileOperations recording;
    director->popUp(factory->getGameWind(kCloseUp));
    env.runFrames(2);
    autosaveAt(100.2);
    wardHotspot()->nextState(false);
    autosaveAt(100.5);
    autosaveAt(100.9);
    // Within the second after a save nothing is written, however much changed.
    EXPECT_EQ(journalWrites(recording), 0);
    EXPECT_EQ(savedPop(), -1);

    // The trailing save carries every change of the burst.
    autosaveAt(101.0);
    EXPECT_EQ(journalWrites(recording), 1);
    EXPECT_EQ(savedPop(), kCloseUp);
    EXPECT_TRUE(wardSavedAsShown());

    // Nothing changed since: nothing is written, however long the game runs.
    autosaveAt(102.5);
    autosaveAt(110.0);
    EXPECT_EQ(journalWrites(recording), 1);

    // A change after a quiet second is saved the frame it is seen.
    director->getToolLayer()->addOne(ToolItem::createItem(Props_Mask));
    autosaveAt(110.1);
    EXPECT_EQ(journalWrites(recording), 2);
    EXPECT_NE(env.readWritableFile("temp/gettedProps.txt").find("gettedProps"), std::string::npos);
}

TEST_F(AutosaveTest, TheMainMenuIsNotAutosaved) {
    director->mainPage();
    env.runFrames(2);
    testing_env::RecordingFileOperations recording;
    autosaveAt(200.0);
    autosaveAt(202.0);
    EXPECT_TRUE(recording.operations().empty());
}

TEST_F(AutosaveTest, AFailedSaveIsLoggedOnceTheGameGoesOnAndTheSaveIsTriedAgain) {
    autosaveAt(300.0);
    director->popUp(factory->getGameWind(kCloseUp));
    env.runFrames(2);
    {
        // The disk is full (or the folder read-only) for a while.
        testing_env::RecordingFileOperations failing;
        failing.failWritesTo("/temp/");
        autosaveAt(301.0);
        autosaveAt(301.1);  // the outcome is read on the next frame
        autosaveAt(302.2);
        autosaveAt(302.3);
        autosaveAt(303.4);
        autosaveAt(303.5);
        EXPECT_EQ(journalWrites(failing), 3);
    }
    EXPECT_EQ(env.log().count("Error : GameRecover::autosave --> the game could not be saved"), 1u);
    EXPECT_EQ(savedPop(), -1);
    // The game goes on as it was.
    EXPECT_EQ(director->getCurrentPopGameWindTag(), kCloseUp);
    EXPECT_TRUE(env.messageBoxes().entries().empty());

    // The disk has room again: the same state is saved at the next allowed time, unchanged.
    autosaveAt(304.5);
    autosaveAt(304.6);
    EXPECT_EQ(savedPop(), kCloseUp);
    EXPECT_TRUE(env.log().contains("Infor : GameRecover::autosave --> the game is saved again"));
}

TEST_F(AutosaveTest, OffItWritesNothingUntilTheGameIsLeft) {
    recover->setAutosaveOn(false);
    testing_env::RecordingFileOperations recording;
    director->popUp(factory->getGameWind(kCloseUp));
    env.runFrames(2);
    for (double seconds : {400.0, 401.5, 403.0})
        autosaveAt(seconds);
    EXPECT_TRUE(recording.operations().empty());
    ASSERT_TRUE(recover->dumpRecoverFile());
    EXPECT_EQ(savedPop(), kCloseUp);
}

// A slow disk: while one save is written, newer ones replace each other; only the newest is
// written next (each save is the whole set), and the idle work runs once the queue is empty.
TEST(SaveWriterTest, WhileAJobRunsOnlyTheNewestWaitingJobRunsNext) {
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    std::vector<std::string> ran;
    auto record = [&](const std::string& what) {
        std::lock_guard<std::mutex> lock(mutex);
        ran.push_back(what);
    };
    SaveWriter writer([&] { record("idle"); });
    std::atomic<bool> started{false};
    writer.post([&] {
        started = true;
        std::unique_lock<std::mutex> lock(mutex);
        released.wait(lock, [&] { return open; });
        ran.push_back("first");
    });
    while (!started)
        std::this_thread::yield();
    writer.post([&] { record("second"); });
    writer.post([&] { record("third"); });
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
    }
    released.notify_all();
    writer.wait();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third", "idle"}));
}

// Writes as the system does, the journal's write slowed down, so that a fork lands in the
// middle of a save.
class SlowJournal : public FileOperations {
  public:
    SlowJournal() { KroFileUtiles::setFileOperations(this); }
    ~SlowJournal() override { KroFileUtiles::setFileOperations(nullptr); }
    bool writeFile(const std::string& path, std::string_view bytes, bool sync) override {
        if (path.find("/temp/.journal") != std::string::npos) {
            writing = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        return system().writeFile(path, bytes, sync);
    }
    bool syncFile(const std::string& path) override { return system().syncFile(path); }
    bool rename(const std::string& from, const std::string& to) override {
        return system().rename(from, to);
    }
    bool remove(const std::string& path) override { return system().remove(path); }
    bool makeDirectories(const std::string& path) override {
        return system().makeDirectories(path);
    }
    bool syncDirectory(const std::string& path) override { return system().syncDirectory(path); }

    std::atomic<bool> writing{false};
};

TEST_F(AutosaveTest, AForkWhileASaveIsWrittenWaitsForItAndTheChildSavesOnItsOwn) {
    autosaveAt(500.0);
    director->popUp(factory->getGameWind(kCloseUp));
    env.runFrames(2);
    SlowJournal slow;
    recover->autosave(501.0);
    while (!slow.writing)
        std::this_thread::yield();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        alarm(20);  // a child stuck on the parent's writer fails instead of hanging
        // The save the parent was writing is whole in the child's copy of the disk and of the
        // save's state; the child's own autosave writes with a thread of its own.
        bool whole = savedPop() == kCloseUp;
        wardHotspot()->nextState(false);
        recover->autosave(503.0);
        recover->waitForAutosaves();
        whole = whole && wardSavedAsShown();
        std::_Exit(whole ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The parent's writer goes on.
    recover->waitForAutosaves();
    director->dissmissPop();
    env.runFrames(2);
    autosaveAt(505.0);
    EXPECT_EQ(savedPop(), -1);
}

}  // namespace
