/*
 * Runs whole scripts through host::Host in-process and checks what reached the application, when
 * it did, and what the host printed and returned. run() writes the script to a scratch directory,
 * adds a few commands of its own and starts the host with a RecordingApplication, which fills the
 * shared Recording with touches and named events. The tests then compare those times with the
 * launch time, in virtual seconds of sixty frames each. The exit codes checked are 0 for a pass, 1
 * for a script that failed or was stopped, and 2 for a run that could not start.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "RecordingApplication.h"
#include "common/scratch_path.h"
#include "engine/audio.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "host/core/Host.h"
#include "host/script/ScriptContext.h"

namespace {

namespace fs = std::filesystem;
using engine::TouchPhase;
using engine::Vec2;
using host::ArgKind;
using host::Host;
using host::HostOptions;
using host::ScriptArgs;
using host::ScriptContext;
using host::StepResult;
using host_test::Recording;

// The length of one frame in virtual time; the expected times below are sums of such frames and of
// waits.
constexpr double kFrame = 1.0 / 60.0;
// Wide enough for the rounding of many added frames, yet far below one frame, so an event that
// comes a frame early or late still fails.
constexpr double kTimeTolerance = 1e-6;

// Runs the real host in-process, headless, on a script and the recording application.
class HostScriptRun : public testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setStderrEnabled(false);
        dir_ = testing_env::freshScratchPath("embervale-host");
        fs::create_directories(dir_);
        options_.headless = true;
        options_.renderer = "null";
        // The host refuses to launch without an existing resources directory, so the scratch
        // directory stands in for it.
        options_.resourcesDir = dir_.string();
        options_.dataDir = (dir_ / "data").string();
    }
    void TearDown() override {
        fs::remove_all(dir_);
        // The log setting belongs to the whole process, so it is switched back on for the tests
        // that follow.
        engine::Log::setStderrEnabled(true);
    }

    // Can be called more than once in a test. Each call makes a new Host, but out_, err_ and
    // recording_ keep what the last run left, so a test that checks them again has to reset them
    // first.
    int run(const std::string& text) {
        scriptPath_ = (dir_ / "test.script").string();
        // The stream is a temporary, closed at the end of this statement, so the host reads a
        // complete file.
        std::ofstream(scriptPath_) << text;
        options_.scriptPath = scriptPath_;
        Host host(options_, out_, err_);
        addTestCommands(host);
        for (const auto& busy : busyChecks_)
            host.addBusyCheck(busy);
        // The factory captures a copy of the shared pointer, so it holds the recording of this
        // run, even though tests put a new one in recording_ between runs.
        auto recording = recording_;
        return host.run(
            [recording] { return std::make_unique<host_test::RecordingApplication>(recording); });
    }

    // "note NAME" records the moment; "say TEXT" logs it; "signal" sends the process a
    // SIGTERM; "end-app" asks the director to end, as
    // the game's exit button does; "where" keeps the host's file set-up.
    void addTestCommands(Host& host) {
        auto recording = recording_;
        host.scriptCommands().add("note", "note NAME", {ArgKind::Word},
                                  [recording](ScriptContext&, const ScriptArgs& args) {
                                      host_test::note(*recording, args.text(0));
                                      return StepResult::ok();
                                  });
        host.scriptCommands().add("say", "say TEXT", {ArgKind::Text},
                                  [](ScriptContext&, const ScriptArgs& args) {
                                      engine::logText(args.text(0));
                                      return StepResult::ok();
                                  });
        host.scriptCommands().add("signal", "signal", {}, [](ScriptContext&, const ScriptArgs&) {
            // raise() returns only after the handler has run, so the step itself still ends with
            // ok and the stop takes effect after it. Without a handler, SIGTERM would end the test
            // process.
            std::raise(SIGTERM);
            return StepResult::ok();
        });
        host.scriptCommands().add("end-app", "end-app", {}, [](ScriptContext&, const ScriptArgs&) {
            engine::Director::getInstance()->end();
            return StepResult::ok();
        });
        // These values are taken while the host is running and kept in the fixture, so that the
        // test can check them after run() has returned.
        host.scriptCommands().add("where", "where", {}, [this](ScriptContext&, const ScriptArgs&) {
            writable_ = engine::FileUtils::getInstance()->getWritablePath();
            resources_ = engine::FileUtils::getInstance()->getResourceRoot();
            recordingAudio_ = dynamic_cast<engine::RecordingAudioBackend*>(
                                  engine::AudioEngine::getInstance()->getBackend()) != nullptr;
            return StepResult::ok();
        });
    }

    double launchTime() const {
        const Recording::Event* launched = recording_->event("launched");
        return launched ? launched->time : 0.0;
    }
    // Seconds from the launch to the event. An event that was not recorded gives -1, which no
    // expected time can match.
    double since(const std::string& event) const {
        const Recording::Event* e = recording_->event(event);
        return e ? e->time - launchTime() : -1.0;
    }

    // The points get a looser tolerance than the time because some expected coordinates are
    // rounded, such as 106.67 for 106.666...
    static void expectTouch(const Recording::TouchEvent& touch, TouchPhase phase, Vec2 gl,
                            double time) {
        EXPECT_EQ(touch.phase, phase);
        EXPECT_NEAR(touch.gl.x, gl.x, 0.01f);
        EXPECT_NEAR(touch.gl.y, gl.y, 0.01f);
        EXPECT_NEAR(touch.time, time, kTimeTolerance);
    }

    fs::path dir_;
    std::string scriptPath_;
    HostOptions options_;
    std::ostringstream out_;
    std::ostringstream err_;
    // Shared with the application and the test commands. Its settings, such as actionSeconds, have
    // to be set before run().
    std::shared_ptr<Recording> recording_ = std::make_shared<Recording>();
    std::string writable_;
    std::string resources_;
    bool recordingAudio_ = false;
    // run() adds these to each Host it makes, so a test fills the list before it calls run().
    std::vector<std::function<bool()>> busyChecks_;
};

TEST_F(HostScriptRun, TapIsDownOneFrameUpAtTheMappedGlPointThenTheStepWait) {
    // The window is wider than the script's area, which is scaled evenly and centred. The scale is
    // 400 / 384 = 1.0417 and the left margin 106.67, so x = 106.67 + 512 * 1.0417 = 640 and script
    // x 0 lands on 106.67.
    options_.windowSize = engine::Size(1280, 800);
    ASSERT_EQ(run("tap 512 384\ntap 0 0\nnote end\n"), 0) << err_.str();
    const auto& t = recording_->touches;
    ASSERT_EQ(t.size(), 4u);
    const double t0 = launchTime();
    expectTouch(t[0], TouchPhase::Began, {640, 400}, t0);
    expectTouch(t[1], TouchPhase::Ended, {640, 400}, t0 + kFrame);
    // The default step wait of 0.6 s starts when the finger goes up, so the second tap begins one
    // frame and 0.6 s after the first.
    expectTouch(t[2], TouchPhase::Began, {106.67f, 0}, t0 + kFrame + 0.6);
    expectTouch(t[3], TouchPhase::Ended, {106.67f, 0}, t0 + 2 * kFrame + 0.6);
    // Two taps of one frame and 0.6 s each.
    EXPECT_NEAR(since("end"), 2 * kFrame + 1.2, kTimeTolerance);
    // One finger, the same touch object from down to up.
    EXPECT_EQ(t[0].touch, t[1].touch);
    EXPECT_EQ(t[0].id, t[1].id);
}

TEST_F(HostScriptRun, DragMovesInTenEvenStepsOneFrameEach) {
    ASSERT_EQ(run("drag 100 100 200 300\n"), 0) << err_.str();
    const auto& t = recording_->touches;
    // One touch down, ten moves and one up.
    ASSERT_EQ(t.size(), 12u);
    const double t0 = launchTime();
    expectTouch(t.front(), TouchPhase::Began, {100, 100}, t0);
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        // Each move covers a tenth of the way: (200 - 100) / 10 = 10 across and (300 - 100) / 10 =
        // 20 up, so the tenth lands exactly on the end point.
        expectTouch(t[i], TouchPhase::Moved,
                    {100.f + 10.f * static_cast<float>(i), 100.f + 20.f * static_cast<float>(i)},
                    t0 + i * kFrame);
        EXPECT_EQ(t[i].touch, t.front().touch);
    }
    // The finger goes up one frame after the last move, at the same point.
    expectTouch(t.back(), TouchPhase::Ended, {200, 300}, t0 + 11 * kFrame);
}

TEST_F(HostScriptRun, SingleTouchPhasesEachWaitTheStepWaitThatSetChanges) {
    ASSERT_EQ(run("set step-wait 0.25\ndown 10 10\nmove 20 20\nup 30 30\n"
                  "set step-wait 0\ntap 40 40\ntap 50 50\n"),
              0)
        << err_.str();
    const auto& t = recording_->touches;
    ASSERT_EQ(t.size(), 7u);
    const double t0 = launchTime();
    expectTouch(t[0], TouchPhase::Began, {10, 10}, t0);
    expectTouch(t[1], TouchPhase::Moved, {20, 20}, t0 + 0.25);
    expectTouch(t[2], TouchPhase::Ended, {30, 30}, t0 + 0.5);
    // Without a step wait the next tap goes down in the frame the last one went up.
    const double t1 = t0 + 0.75;
    // Three steps of 0.25 s put t1 at 0.75 s, so the set lines themselves take no time.
    expectTouch(t[3], TouchPhase::Began, {40, 40}, t1);
    expectTouch(t[4], TouchPhase::Ended, {40, 40}, t1 + kFrame);
    expectTouch(t[5], TouchPhase::Began, {50, 50}, t1 + kFrame);
}

TEST_F(HostScriptRun, WaitRunsSixtyFramesPerSecondOfVirtualTime) {
    ASSERT_EQ(run("wait 1.5\nnote after\n"), 0) << err_.str();
    EXPECT_NEAR(since("after"), 1.5, kTimeTolerance);
    // 1.5 s at 60 frames a second is 90 frames; the count shows that the time was not skipped in
    // one jump.
    EXPECT_EQ(recording_->event("after")->frame - recording_->event("launched")->frame, 90u);
}

TEST_F(HostScriptRun, SettleRunsUntilTheActionsAreDone) {
    recording_->actionSeconds = 2.f;
    ASSERT_EQ(run("note start\nsettle\nnote settled\n"), 0) << err_.str();
    EXPECT_EQ(recording_->event("start")->runningActions, 1u);
    EXPECT_EQ(recording_->event("settled")->runningActions, 0u);
    EXPECT_GE(since("settled"), 2.0 - kTimeTolerance);
    // The action ends at 2 s, and settle may need up to two more frames to see that nothing is
    // running.
    EXPECT_LE(since("settled"), 2.0 + 2 * kFrame);
}

TEST_F(HostScriptRun, SettleRunsAtLeastOneFrameAndGivesUpAfterTenSecondsWithoutFailing) {
    ASSERT_EQ(run("settle\nnote quiet\n"), 0) << err_.str();
    // Nothing is running here, yet settle still takes one frame.
    EXPECT_NEAR(since("quiet"), kFrame, kTimeTolerance);

    // A new recording, so that since() measures from the launch of the second run and not of the
    // first.
    recording_ = std::make_shared<Recording>();
    recording_->actionSeconds = 1.f;
    recording_->endlessAction = true;
    ASSERT_EQ(run("settle\nnote busy\n"), 0) << err_.str();
    // The endless action is still running when settle gives up at 10 s, and the script goes on and
    // passes.
    EXPECT_NEAR(since("busy"), 10.0, kTimeTolerance);
    EXPECT_EQ(recording_->event("busy")->runningActions, 1u);
}

TEST_F(HostScriptRun, SettleWaitsWhileTheApplicationReportsWorkUnderWay) {
    // The application reports work under way for 90 frames (1.5 s) although nothing runs that
    // the engine sees, as a loading screen does before it starts its loads.
    busyChecks_.push_back([frames = 0]() mutable { return ++frames <= 90; });
    // The check above answers true on its first 90 calls and false from then on. Asked once a
    // frame, it holds settle for 90 / 60 = 1.5 s.
    ASSERT_EQ(run("settle\nnote settled\n"), 0) << err_.str();
    EXPECT_GE(since("settled"), 1.5 - kTimeTolerance);
    EXPECT_LE(since("settled"), 1.5 + 2 * kFrame);
}

TEST_F(HostScriptRun, BackgroundAndForegroundReachTheApplicationAndFramesPauseBetween) {
    ASSERT_EQ(run("background\nwait 1\nforeground\nwait 1\nnote back\n"), 0) << err_.str();
    const Recording::Event* background = recording_->event("background");
    const Recording::Event* foreground = recording_->event("foreground");
    // Both pointers are read below, and event() gives null for an event that was not recorded.
    ASSERT_TRUE(background && foreground);
    // Time went on while no frame was drawn.
    EXPECT_NEAR(foreground->time - background->time, 1.0, kTimeTolerance);
    EXPECT_EQ(foreground->frame, background->frame);
    // Frames run again after the foreground step: one second gives 60.
    EXPECT_EQ(recording_->event("back")->frame - foreground->frame, 60u);
}

TEST_F(HostScriptRun, ARuntimeFailureStopsAtItsLineWithExpectedAndFound) {
    EXPECT_EQ(run("wait 0.1\n\nup 5 5\nnote never\n"), 1);
    EXPECT_EQ(out_.str(), scriptPath_ +
                              ":3: expected the finger down (a touch down before this phase), "
                              "found no touch down\n");
    EXPECT_FALSE(recording_->hasEvent("never"));
    EXPECT_TRUE(recording_->touches.empty());
}

TEST_F(HostScriptRun, ASecondDownFailsAndTheOpenFingerIsCancelledAtTheEnd) {
    EXPECT_EQ(run("down 1 1\ndown 2 2\n"), 1);
    EXPECT_NE(out_.str().find(":2: expected the finger up"), std::string::npos) << out_.str();
    const auto& t = recording_->touches;
    // The refused second down sends no touch. The Cancelled one comes from the host, which ends
    // the finger left open by the first line.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].phase, TouchPhase::Began);
    EXPECT_EQ(t[1].phase, TouchPhase::Cancelled);
    EXPECT_EQ(t[1].touch, t[0].touch);
}

TEST_F(HostScriptRun, ASecondFingerIsATouchOfItsOwnAndCancelEndsAFingerWhereItStands) {
    EXPECT_EQ(run("set step-wait 0\ndown 10 10\ndown 20 20 2\nmove 30 30 2\nmove 15 15\n"
                  "up 30 30 2\ncancel\ncancel 2\n"),
              1);
    EXPECT_NE(out_.str().find(":8: expected finger 2 down"), std::string::npos) << out_.str();
    const auto& t = recording_->touches;
    ASSERT_EQ(t.size(), 6u);
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Began, TouchPhase::Moved,
                                 TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled};
    // The cancel line gives no point, so the last entry repeats 15, 15, where the first finger was
    // last moved to.
    const Vec2 points[] = {{10, 10}, {20, 20}, {30, 30}, {15, 15}, {30, 30}, {15, 15}};
    // Indexes into t: entry 0 is the down of the first finger and entry 1 that of the second, so
    // each later touch is compared with the down it belongs to.
    const int fingers[] = {0, 1, 1, 0, 1, 0};
    for (std::size_t i = 0; i < t.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t[i].phase, phases[i]);
        EXPECT_NEAR(t[i].gl.x, points[i].x, 0.01f);
        EXPECT_NEAR(t[i].gl.y, points[i].y, 0.01f);
        EXPECT_EQ(t[i].touch, t[fingers[i]].touch);
    }
    EXPECT_NE(t[0].touch, t[1].touch);
}

TEST_F(HostScriptRun, QuitEndsWithSuccessAndSkipsTheRest) {
    EXPECT_EQ(run("wait 0.5\nquit\nup 1 1\nnote never\n"), 0) << err_.str();
    EXPECT_TRUE(err_.str().empty()) << err_.str();
    // The count takes in the quit line itself. The "up" after it would fail if it ran, as no
    // finger is down.
    EXPECT_EQ(out_.str(), "passed: 2 lines\n");
    EXPECT_FALSE(recording_->hasEvent("never"));
    EXPECT_TRUE(recording_->touches.empty());
}

TEST_F(HostScriptRun, ParseErrorsAreAllReportedAndNothingLaunches) {
    EXPECT_EQ(run("wait 1\ntap 1\nbogus 3\n"), 2);
    const std::string err = err_.str();
    EXPECT_NE(err.find(scriptPath_ + ":2: tap X Y: expected 2 arguments, found 1"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(scriptPath_ + ":3: unknown command 'bogus'"), std::string::npos) << err;
    EXPECT_EQ(recording_->launches, 0);
    // The reasons for each line go to stderr, while stdout gets only the verdict.
    EXPECT_EQ(out_.str(), "not run: " + scriptPath_ + " has 2 bad lines\n");
}

TEST_F(HostScriptRun, AnUnreadableScriptIsExitTwo) {
    // The host is made here by hand because run() would write the script file first.
    options_.scriptPath = (dir_ / "missing.script").string();
    Host host(options_, out_, err_);
    EXPECT_EQ(
        host.run([this] { return std::make_unique<host_test::RecordingApplication>(recording_); }),
        2);
    EXPECT_NE(err_.str().find("missing.script: cannot read the script"), std::string::npos);
    EXPECT_EQ(recording_->launches, 0);
}

TEST_F(HostScriptRun, LinesLeftAfterTheApplicationEndedFail) {
    EXPECT_EQ(run("end-app\nwait 1\n"), 1);
    // The line reported is the first one that could not run, not the line that ended the
    // application.
    EXPECT_EQ(out_.str(), scriptPath_ + ":2: expected the application running, found it ended\n");

    // play-on withdraws the end (a later line still fails if it comes before play-on).
    out_.str("");
    // The output was cleared and the recording replaced, so the exact comparison of the verdict
    // sees this run alone.
    recording_ = std::make_shared<Recording>();
    EXPECT_EQ(run("end-app\nplay-on\nwait 1\n"), 0) << out_.str();
    EXPECT_EQ(out_.str(), "passed: 3 lines\n");
    out_.str("");
    recording_ = std::make_shared<Recording>();
    EXPECT_EQ(run("end-app\nwait 1\nplay-on\n"), 1);

    // Ending on the last line leaves nothing unrun.
    err_.str("");
    recording_ = std::make_shared<Recording>();
    // The same end-app passes here because no line comes after it.
    EXPECT_EQ(run("wait 1\nend-app\n"), 0) << err_.str();
}

TEST_F(HostScriptRun, AScreenshotWithTheNullRendererIsAClearFailure) {
    EXPECT_EQ(run("screenshot shot.png\n"), 1);
    EXPECT_NE(out_.str().find(":1: expected the frame saved as"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("the 'null' renderer could not save it"), std::string::npos);
}

TEST_F(HostScriptRun, AScreenshotWithTheOffscreenRendererWritesAPngAndItsDirectories) {
    options_.renderer = "offscreen";
    const fs::path shot = dir_ / "shots" / "deep" / "first.png";
    ASSERT_EQ(run("wait 0.1\nscreenshot " + shot.string() + "\n"), 0) << err_.str();
    ASSERT_TRUE(fs::is_regular_file(shot));
    std::ifstream png(shot, std::ios::binary);
    char signature[8] = {};
    png.read(signature, sizeof signature);
    // Every PNG file starts with these eight bytes. A shorter file would leave zeros in the buffer
    // and fail the comparison.
    EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST_F(HostScriptRun, PreparesTheFilesAndKeepsAHeadlessRunSilent) {
    // Neither "new" nor "data" exists yet, so the host has to create both. The slash at the end
    // must be gone from the writable path.
    options_.dataDir = (dir_ / "new" / "data/").string();
    ASSERT_EQ(run("where\n"), 0) << err_.str();
    EXPECT_EQ(writable_, (dir_ / "new" / "data").string());
    EXPECT_TRUE(fs::is_directory(dir_ / "new" / "data" / "infor"));
    EXPECT_TRUE(fs::is_directory(dir_ / "new" / "data" / "temp"));
    EXPECT_EQ(resources_, dir_.string());
    // A headless run uses the recording audio backend, so nothing is played.
    EXPECT_TRUE(recordingAudio_);
}

TEST_F(HostScriptRun, AMissingResourcesDirectoryIsAUsageError) {
    options_.resourcesDir = (dir_ / "nowhere").string();
    EXPECT_EQ(run("wait 1\n"), 2);
    EXPECT_NE(err_.str().find("nowhere' does not exist"), std::string::npos) << err_.str();
    EXPECT_EQ(recording_->launches, 0);
}

// The verdict is the last line on stdout, after whatever the script printed itself.
TEST_F(HostScriptRun, APassingScriptEndsStdoutWithItsVerdict) {
    ASSERT_EQ(run("# a comment\nwait 0.1\n\nsay hello\ntap 1 1\n"), 0) << err_.str();
    // The comment and the empty line are not counted, which leaves wait, say and tap. The text of
    // say goes to the log and so does not show up here.
    EXPECT_EQ(out_.str(), "passed: 3 lines\n");
    out_.str("");
    ASSERT_EQ(run("wait 0\n"), 0) << err_.str();
    EXPECT_EQ(out_.str(), "passed: 1 line\n");
}

TEST_F(HostScriptRun, LogGoesToTheFileNamedByLogAndOffStderr) {
    // SetUp switched the log off stderr. It is switched on again so that the text can be absent
    // there only because of logPath.
    engine::Log::setStderrEnabled(true);
    testing::internal::CaptureStderr();
    options_.logPath = (dir_ / "run.log").string();
    ASSERT_EQ(run("say written to the log file\n"), 0) << err_.str();
    const std::string onStderr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(onStderr.find("written to the log file"), std::string::npos) << onStderr;
    std::ifstream file(options_.logPath);
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    const std::string logged((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find("written to the log file\n"), std::string::npos) << logged;
    // The route ends with the run: stderr carries the log again.
    EXPECT_TRUE(engine::Log::isStderrEnabled());
}

TEST_F(HostScriptRun, QuietKeepsTheLogOffStderr) {
    // As above, stderr is on before the run, so its silence comes from quiet.
    engine::Log::setStderrEnabled(true);
    options_.quiet = true;
    testing::internal::CaptureStderr();
    ASSERT_EQ(run("say not for stderr\n"), 0) << err_.str();
    const std::string onStderr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(onStderr.find("not for stderr"), std::string::npos) << onStderr;
    // Quiet holds back the log only; the verdict is still printed.
    EXPECT_EQ(out_.str(), "passed: 1 line\n");
}

TEST_F(HostScriptRun, AnUnwritableLogFileIsAUsageErrorWithItsReason) {
    // The parent directories do not exist and are not created for a log file, so opening it fails
    // with ENOENT, whose system text must be part of the message.
    options_.logPath = (dir_ / "no" / "such" / "dir" / "run.log").string();
    EXPECT_EQ(run("wait 1\n"), 2);
    EXPECT_NE(err_.str().find("cannot write the log file"), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find(std::strerror(ENOENT)), std::string::npos) << err_.str();
    EXPECT_EQ(recording_->launches, 0);
}

// SIGTERM is a request to stop: the run goes to the background (where the game saves), and the
// script, cut short, did not pass.
TEST_F(HostScriptRun, ASigtermStopsTheRunThroughTheBackgroundPath) {
    EXPECT_EQ(run("wait 0.5\nsignal\nwait 100\nnote never\n"), 1);
    EXPECT_EQ(out_.str(), scriptPath_ + ":2: stopped by SIGTERM while this line ran\n");
    EXPECT_FALSE(recording_->hasEvent("never"));
    const Recording::Event* background = recording_->event("background");
    // ASSERT, because the pointer is read below and a run stopped without the background step
    // would leave it null.
    ASSERT_NE(background, nullptr);
    // Stopped at once, not after the long wait.
    EXPECT_LT(background->time - launchTime(), 1.0);
    // The handler is gone with the run: a later run in this process is not stopped.
    recording_ = std::make_shared<Recording>();
    out_.str("");
    EXPECT_EQ(run("wait 0.1\n"), 0) << out_.str();
}

}  // namespace
