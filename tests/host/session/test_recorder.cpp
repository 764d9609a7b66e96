/*
 * Drives a session recorder on a virtual clock and compares the script it writes with the lines
 * expected. The fixture turns design points into view points, feeds them to the recorder as
 * touches, moves the clock between them by hand, and reads the file back as text. Elapsed time
 * shows up as `wait` lines, launch and script settles as `settle` lines, and `finish` closes the
 * script with the state lines it is given. `open` comes before the touches; without an open file a
 * touch leaves nothing behind.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/core/DesignSpace.h"
#include "host/core/FramePacer.h"
#include "host/session/Recorder.h"

namespace {

namespace fs = std::filesystem;
using engine::Size;
using engine::TouchPhase;
using engine::Vec2;
using host::Recorder;

// Waits are checked in units of this frame: one is written as 0.017, ten as 0.167 and sixty as
// 1.000.
constexpr double kFrame = host::FramePacer::kFrameSeconds;

// A recorder on virtual time writing into a file of its own; `lines()` reads the file back
// without the comment lines of the header.
class RecorderTest : public testing::Test {
  protected:
    // The process id keeps test processes running side by side out of each other's directory;
    // tests in one process reuse the name, which TearDown clears after each.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("embervale-recorder-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        path_ = (dir_ / "recording.txt").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A failed ASSERT_TRUE returns from this helper, not from the test that called it, so the
    // test's later checks still run and may fail as well.
    void open(Recorder& recorder) {
        std::string error;
        ASSERT_TRUE(recorder.open(path_, {window_, "0123abcd", ""}, error)) << error;
    }
    std::string text() const {
        std::ifstream in(path_);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Header comments start with "# " and are dropped, but a line starting with "# the" is kept,
    // so that the tests can check where the closing state section begins. A new header line
    // starting with "# the" would therefore turn up in the expected lists.
    std::vector<std::string> lines() const {
        std::vector<std::string> kept;
        std::istringstream in(text());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("# ", 0) != 0 || line.rfind("# the", 0) == 0)
                kept.push_back(line);
        return kept;
    }
    // Moves the clock and nothing else: the recorder learns of the time at its next call, so a
    // wait appears just before the event that follows it.
    void frames(int count) { clock_.advance(count * kFrame); }
    // The recorder takes view coordinates, as a platform would deliver them, and converts them
    // back; the design point given here is what the script should show.
    void touch(Recorder& recorder, TouchPhase phase, int id, Vec2 design) {
        recorder.touch(phase, id, host::designToView(design, window_));
    }

    fs::path dir_;
    std::string path_;
    Size window_{1280, 800};
    engine::VirtualClock clock_;
};

using Lines = std::vector<std::string>;

TEST_F(RecorderTest, WritesPhasesInDesignSpaceWithTheFramesBetweenThemAndTheFinalState) {
    Recorder recorder(clock_, window_);
    open(recorder);
    // The file is read while the recorder still has it open, so the header has to reach the disk
    // during `open`.
    EXPECT_NE(text().find("# window 1280x800, content 0123abcd\n"), std::string::npos) << text();
    touch(recorder, TouchPhase::Began, 0, Vec2(512, 384));
    frames(1);
    touch(recorder, TouchPhase::Moved, 0, Vec2(600.25f, 300));
    frames(10);
    touch(recorder, TouchPhase::Ended, 0, Vec2(-12.5f, 0));
    frames(60);
    recorder.background();
    recorder.foreground();
    frames(3);
    // The three frames since `foreground` have no event after them, yet they still become "wait
    // 0.050": `finish` writes the outstanding wait before the state lines.
    recorder.finish({"expect-window 1000003", "expect-pop none"});
    EXPECT_EQ(lines(), (Lines{"set step-wait 0", "down 512 384", "wait 0.017", "move 600.25 300",
                              "wait 0.167", "up -12.5 0", "wait 1.000", "background", "foreground",
                              "wait 0.050", "# the state at the end of the session",
                              "expect-window 1000003", "expect-pop none"}));
}

// Fingers get the script's numbers by the order they go down (the lowest free one), whatever
// ids the platform gives them; the first goes without its number.
TEST_F(RecorderTest, NumbersTheFingersAsScriptsDoAndRecordsCancels) {
    Recorder recorder(clock_, window_);
    open(recorder);
    touch(recorder, TouchPhase::Began, 7, Vec2(10, 10));
    touch(recorder, TouchPhase::Began, 3, Vec2(20, 20));
    touch(recorder, TouchPhase::Moved, 3, Vec2(21, 21));
    touch(recorder, TouchPhase::Ended, 7, Vec2(11, 11));
    touch(recorder, TouchPhase::Began, 9, Vec2(30, 30));  // takes the freed number 1
    touch(recorder, TouchPhase::Cancelled, 3, Vec2(21, 21));
    touch(recorder, TouchPhase::Moved, 3, Vec2(22, 22));  // no longer down: left out
    touch(recorder, TouchPhase::Cancelled, 9, Vec2(30, 30));
    recorder.finish({});
    EXPECT_EQ(lines(),
              (Lines{"set step-wait 0", "down 10 10", "down 20 20 2", "move 21 21 2", "up 11 11",
                     "down 30 30", "cancel 2", "cancel", "# the state at the end of the session"}));
}

TEST_F(RecorderTest, LeavesOutFingersBeyondWhatAScriptCanName) {
    Recorder recorder(clock_, window_);
    open(recorder);
    // The bound is inclusive, so one finger more than kMostFingers goes down. That last one, and
    // its release below, must leave no line.
    for (int id = 0; id <= static_cast<int>(Recorder::kMostFingers); ++id)
        touch(recorder, TouchPhase::Began, id, Vec2(1, 1));
    touch(recorder, TouchPhase::Ended, static_cast<int>(Recorder::kMostFingers), Vec2(1, 1));
    recorder.finish({});
    const Lines written = lines();
    // The last line is the state comment, so the one before it is the last recorded touch: the
    // tenth finger's down, with neither the extra finger's down nor its up after it.
    EXPECT_EQ(written[written.size() - 2], "down 1 1 10");
}

// Real time arrives in uneven steps; the waits are whole frames that add up to the time
// since the start, however many there are.
TEST_F(RecorderTest, WaitsAddUpToTheElapsedTimeWithoutDrift) {
    Recorder recorder(clock_, window_);
    open(recorder);
    double elapsed = 0;
    for (int i = 0; i < 400; ++i) {
        // The steps run from 0.0213 to 0.0497 s, none of them a whole number of frames. Rounding
        // each step on its own would give 1+2+2+3+3 = 11 frames per five steps, 880 in total,
        // while the real sum of 14.2 s is 852 frames.
        const double step = 0.0213 + 0.0071 * (i % 5);
        clock_.advance(step);
        elapsed += step;
        touch(recorder, i % 2 == 0 ? TouchPhase::Began : TouchPhase::Ended, 0, Vec2(1, 1));
    }
    // Three decimals are enough to get the frame count back: 0.017 / kFrame is 1.02, which rounds
    // to 1.
    long long replayedFrames = 0;
    for (const std::string& line : lines()) {
        if (line.rfind("wait ", 0) == 0)
            replayedFrames += std::llround(std::stod(line.substr(5)) / kFrame);
    }
    EXPECT_EQ(replayedFrames, std::llround(elapsed / kFrame));
}

TEST_F(RecorderTest, ASettleReplacesTheTimeBeforeItAndLaterWaitsCountFromIt) {
    Recorder recorder(clock_, window_);
    open(recorder);
    EXPECT_TRUE(recorder.awaitsLaunchSettle());
    // These 90 frames must not appear as a wait, because the `settle` line stands for them; the 5
    // frames after it are counted from the settle and give 0.083.
    frames(90);
    recorder.settled();  // the launch settled on its own
    recorder.settled();  // a script's settle ending on the same frame is the same settle
    EXPECT_FALSE(recorder.awaitsLaunchSettle());
    frames(5);
    touch(recorder, TouchPhase::Began, 0, Vec2(1, 2));
    frames(2);
    recorder.beginSettle();  // the time before a script's settle stays a wait
    // Time between beginSettle and settled is covered by the `settle` line, so 40 frames vanish
    // here while the 2 before beginSettle remain as 0.033.
    frames(40);
    recorder.settled();
    frames(1);
    touch(recorder, TouchPhase::Ended, 0, Vec2(1, 2));
    recorder.finish({});
    EXPECT_EQ(lines(),
              (Lines{"set step-wait 0", "settle", "wait 0.083", "down 1 2", "wait 0.033", "settle",
                     "wait 0.017", "up 1 2", "# the state at the end of the session"}));
}

TEST_F(RecorderTest, TouchesOnEdgeBoundPartsAreWrittenFromThatEdge) {
    Recorder recorder(clock_, window_);
    // The callback receives world coordinates and stands in for the game's layout: points with a
    // design y up to 100 belong to the left or right edge, higher ones to neither. The move to
    // (512, 384) is therefore written as plain numbers between two edge-relative touches.
    recorder.setEdgeOf([this](const Vec2& world) {
        const Vec2 design = host::worldToDesign(world, window_);
        return design.y > 100   ? host::DesignEdge::None
               : design.x < 512 ? host::DesignEdge::Left
                                : host::DesignEdge::Right;
    });
    open(recorder);
    const float left = host::windowLeftInDesign(window_);
    const float right = host::windowRightInDesign(window_);
    touch(recorder, TouchPhase::Began, 0, Vec2(left + 40, 60));
    touch(recorder, TouchPhase::Moved, 0, Vec2(512, 384));
    touch(recorder, TouchPhase::Ended, 0, Vec2(right - 55, 45));
    recorder.finish({});
    EXPECT_EQ(lines(), (Lines{"set step-wait 0", "down left+40 60", "move 512 384",
                              "up right-55 45", "# the state at the end of the session"}));
}

TEST_F(RecorderTest, AnUnwritableFileIsReportedAndNothingIsRecorded) {
    Recorder recorder(clock_, window_);
    std::string error;
    // The parent directory "missing" is never created, so the file cannot be opened for writing.
    EXPECT_FALSE(recorder.open((dir_ / "missing" / "r.txt").string(), {window_, "", ""}, error));
    EXPECT_NE(error.find("cannot write the recording"), std::string::npos) << error;
    EXPECT_FALSE(recorder.isOpen());
    recorder.touch(TouchPhase::Began, 0, Vec2(1, 1));  // nothing to write to: no harm done
}

}  // namespace
