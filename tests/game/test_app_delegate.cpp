/*
 * Drives the application through launch, leaving for the background, return and destruction, and
 * checks the order of the side effects. The bridge and the file-writing wrapper append to one
 * shared list, g_events, so packets, crash-report set-up and writes can be compared as a single
 * sequence. Tests that need a running game go through launchIntoGame() first; those that check an
 * order then clear what the launch recorded before they trigger the transition.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "GameApplicationFactory.h"
#include "GameDirector.h"
#include "LoadingLayer.h"
#include "Music.h"
#include "PlatformBridge.h"
#include "common/game/game_test_env.h"
#include "common/game/recording_file_operations.h"
#include "engine/director.h"
#include "engine/layer.h"

namespace {

// What happened, in order, across the bridge and the file writes.
std::vector<std::string> g_events;

// Records the crash-report set-up and the packets sent; everything else is dropped.
class RecordingBridge : public LoggingPlatformBridge {
  public:
    void sendToServer(const unsigned char* head, std::size_t headLength, const unsigned char* body,
                      std::size_t bodyLength) override {
        (void)head;
        (void)headLength;
        // Copied, so that a test can look at the packet after the call has returned.
        lastBody.assign(body, body + bodyLength);
        g_events.push_back("send");
    }
    void initCrashReport() override { g_events.push_back("crash"); }
    std::vector<unsigned char> lastBody;
};

// Notes every document file that is written, with what the engine looked like then.
class NotingWrites : public testing_env::RecordingFileOperations {
  public:
    bool writeFile(const std::string& path, std::string_view bytes, bool sync) override {
        // Read before the write is passed on, so the event tells whether the director was still
        // animating when the write began.
        const bool animating = engine::Director::getInstance()->isAnimating();
        g_events.push_back(std::filesystem::path(path).filename().string() +
                           (animating ? " animating" : " stopped"));
        // The write still goes through to the base class, because the tests read the saved files
        // back afterwards.
        return RecordingFileOperations::writeFile(path, bytes, sync);
    }
};

class AppDelegateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_events.clear();
        // Has to be in place before run(), since the launch already reports to the bridge.
        // TearDown() takes it out again before the member is destroyed.
        PlatformBridge::setCurrent(&bridge);
    }
    void TearDown() override { PlatformBridge::setCurrent(nullptr); }
    // Launches and plays through the loading screen into the game.
    void launchIntoGame() {
        ASSERT_TRUE(app->run());
        env.runFor(0.5f);
        env.runUntilPreloaded();
        env.runFor(0.3f);
        ASSERT_EQ(GameDirector::getDirector()->getCurrentBaseGameWindTag(), 1000003);
    }
    // A save of window 1000004 with copies of the fixture windows, as a dump leaves it.
    void writeSave() { env.writeRecoverSave(1000004, "flow/config"); }
    std::vector<std::string> audioCalls() { return env.audio().callTexts(); }

    // The text a pending save is expected to keep. Its window, 1000004, differs from the start
    // window 1000003, so a save overwritten with launch progress would show.
    static constexpr const char* kSave =
        R"({"CurrentVersionCode":2,"needReCover":true,"baseWindTag":1000004,"popWindTag":-1})";
    // Declared first and so destroyed last: the application and the bridge go away while the
    // environment still exists.
    testing_env::GameTestEnv env{"flow"};
    RecordingBridge bridge;
    std::unique_ptr<engine::Application> app = createGameApplication();
};

TEST_F(AppDelegateTest, LaunchingAttachesTheViewLogsInAndShowsTheLaunchLoading) {
    ASSERT_TRUE(app->run());
    EXPECT_TRUE(env.director().hasView());
    EXPECT_EQ(g_events, (std::vector<std::string>{"crash", "send"}));
    // The login carries the client id of the game information file (4242), big-endian.
    ASSERT_GE(bridge.lastBody.size(), 4u);
    // 4242 is 16 * 256 + 146, so bytes 2 and 3 of the body hold 0x10 and 0x92.
    EXPECT_EQ(bridge.lastBody[2], 0x10);
    EXPECT_EQ(bridge.lastBody[3], 0x92);

    engine::Scene* scene = env.director().getRunningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    auto* loading = dynamic_cast<LoadingLayer*>(scene->getChildren().front());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getIntent(), Loading_Start);
    EXPECT_EQ(loading->getIntentValue(), -1);
}

TEST_F(AppDelegateTest, TheLaunchPlaysIntoTheStartWindow) {
    launchIntoGame();
}

TEST_F(AppDelegateTest, LeavingStopsPausesThenSavesInformationThenProgress) {
    launchIntoGame();
    env.audio().clear();
    g_events.clear();
    // Created only after the launch, so the writes of the launch are not among the noted events.
    NotingWrites noting;
    app->didEnterBackground();

    EXPECT_FALSE(env.director().isAnimating());
    EXPECT_EQ(audioCalls(), (std::vector<std::string>{"pauseMusic()"}));
    ASSERT_FALSE(g_events.empty());
    // The first write goes to a name ending in ".writing", and by then the director has already
    // stopped.
    EXPECT_EQ(g_events.front(), "infor.txt.writing stopped");
    // The search starts at the second event, so progress counts only if it was written after the
    // information file. The non-empty check above keeps begin() + 1 valid.
    EXPECT_NE(std::find(g_events.begin() + 1, g_events.end(), "recover.txt stopped"),
              g_events.end());
    EXPECT_NE(env.readWritableFile("temp/recover.txt").find("\"baseWindTag\" : 1000003"),
              std::string::npos);
}

TEST_F(AppDelegateTest, LeavingFromTheMainMenuSavesInformationButNoProgress) {
    launchIntoGame();
    GameDirector::getDirector()->mainPage();
    env.runFrames(2);
    // This text is no real save, so finding it unchanged later proves that leaving wrote no
    // progress from the menu.
    env.writeWritableFile("temp/recover.txt", "previous save");
    // Removed so that its presence after leaving can only come from a new write.
    std::filesystem::remove(env.writableDir() + "/infor/infor.txt");
    app->didEnterBackground();
    EXPECT_TRUE(env.writableFileExists("infor/infor.txt"));
    EXPECT_EQ(env.readWritableFile("temp/recover.txt"), "previous save");
}

TEST_F(AppDelegateTest, LeavingDuringTheLaunchLoadingKeepsAPendingSave) {
    writeSave();
    ASSERT_TRUE(app->run());
    // One frame is too short to get past the loading screen, so the application leaves while the
    // save is still waiting to be restored.
    env.runFrames(1);
    app->didEnterBackground();
    EXPECT_TRUE(env.writableFileExists("infor/infor.txt"));
    EXPECT_EQ(env.readWritableFile("temp/recover.txt"), kSave);
    std::ifstream shipped(testing_env::GameTestEnv::gameFixture("flow/config/window_start.txt"));
    // The extra parentheses around the first argument make this a variable; without them it would
    // declare a function.
    const std::string window((std::istreambuf_iterator<char>(shipped)),
                             std::istreambuf_iterator<char>());
    EXPECT_EQ(env.readWritableFile("temp/window_start.txt"), window);
}

struct MuteCase {
    const char* name;
    bool musicMuted;
    bool effectsMuted;
};

class ForegroundTest : public AppDelegateTest, public ::testing::WithParamInterface<MuteCase> {};

TEST_P(ForegroundTest, ReturningResumesThenReappliesBothMuteStates) {
    launchIntoGame();
    Music* music = Music::sharedMusicPlayer();
    music->setBackgroundMute(GetParam().musicMuted);
    music->setEffectiveMute(GetParam().effectsMuted);
    app->didEnterBackground();
    // Drops the pause from leaving, so that exactly the three calls of the return remain: resume,
    // music volume, effects volume.
    env.audio().clear();
    app->willEnterForeground();

    EXPECT_TRUE(env.director().isAnimating());
    const auto calls = env.audio().calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text(), "resumeMusic()");
    ASSERT_EQ(calls[1].name, "setMusicVolume");
    // A muted channel gets volume 0 and the other gets 1; the "MusicMuted" case therefore expects
    // 0 here and 1 for the effects below.
    EXPECT_EQ(std::stof(calls[1].args.at(0)), GetParam().musicMuted ? 0.f : 1.f);
    ASSERT_EQ(calls[2].name, "setEffectsVolume");
    EXPECT_EQ(std::stof(calls[2].args.at(0)), GetParam().effectsMuted ? 0.f : 1.f);
    EXPECT_EQ(music->isBackgroundMute(), GetParam().musicMuted);
    EXPECT_EQ(music->isEffectiveMute(), GetParam().effectsMuted);
}

INSTANTIATE_TEST_SUITE_P(Mutes, ForegroundTest,
                         ::testing::Values(MuteCase{"Sound", false, false},
                                           MuteCase{"MusicMuted", true, false},
                                           MuteCase{"EffectsMuted", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppDelegateTest, DestroyingTheApplicationShutsTheAudioDown) {
    // Destroyed by hand, so the audio calls can be read while the environment is still there.
    app.reset();
    EXPECT_EQ(audioCalls(), (std::vector<std::string>{"shutdown()"}));
}

}  // namespace
