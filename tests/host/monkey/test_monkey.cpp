#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "RecordingApplication.h"
#include "common/scratch_path.h"
#include "engine/director.h"
#include "engine/log.h"
#include "host/core/Host.h"
#include "host/monkey/Monkey.h"
#include "host/script/ScriptParser.h"

namespace {

namespace fs = std::filesystem;
using engine::TouchPhase;
using host::Host;
using host::HostOptions;
using host::ScriptArgs;
using host::ScriptContext;
using host::StepResult;
using host_test::Recording;

// The monkey of the real host, in-process and headless, on the recording application.
class MonkeyRun : public testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setStderrEnabled(false);
        dir_ = testing_env::freshScratchPath("embervale-monkey");
        fs::create_directories(dir_);
        previousDir_ = fs::current_path();
        fs::current_path(dir_);  // where a failing run is written
    }
    void TearDown() override {
        fs::current_path(previousDir_);
        fs::remove_all(dir_);
        engine::Log::setStderrEnabled(true);
    }

    HostOptions options() const {
        HostOptions o;
        o.headless = true;
        o.renderer = "null";
        o.resourcesDir = dir_.string();
        o.dataDir = (dir_ / "data").string();
        return o;
    }

    // Runs the monkey (or, with `script`, that script) on a fresh recording; `failAfterTouches`
    // adds an `expect-invariants` that fails once the application has seen that many touches.
    int run(HostOptions o, std::size_t failAfterTouches = 0) {
        recording_ = std::make_shared<Recording>();
        out_.str("");
        err_.str("");
        Host host(o, out_, err_);
        auto recording = recording_;
        if (failAfterTouches > 0) {
            host.scriptCommands().add(
                host::Monkey::kInvariantsCommand, "expect-invariants", {},
                [recording, failAfterTouches](ScriptContext&, const ScriptArgs&) {
                    if (recording->touches.size() < failAfterTouches)
                        return StepResult::ok();
                    return StepResult::fail("fewer touches", "too many");
                });
        }
        return host.run(
            [recording] { return std::make_unique<host_test::RecordingApplication>(recording); });
    }
    int runMonkey(std::uint64_t seed, long events, std::size_t failAfterTouches = 0) {
        HostOptions o = options();
        o.monkeySeed = seed;
        o.monkeyEvents = events;
        return run(o, failAfterTouches);
    }

    // Every touch as "phase id x y", for comparing runs.
    std::vector<std::string> touchTexts() const {
        std::vector<std::string> texts;
        for (const auto& t : recording_->touches) {
            std::ostringstream text;
            text << static_cast<int>(t.phase) << ' ' << t.id << ' ' << t.gl.x << ' ' << t.gl.y;
            texts.push_back(text.str());
        }
        return texts;
    }

    static std::size_t lineCount(const fs::path& file) {
        std::ifstream in(file);
        std::size_t count = 0;
        for (std::string line; std::getline(in, line);)
            ++count;
        return count;
    }

    fs::path dir_;
    fs::path previousDir_;
    std::ostringstream out_;
    std::ostringstream err_;
    std::shared_ptr<Recording> recording_;
};

TEST_F(MonkeyRun, PlaysFingersThatAllEndAndTheSameSeedPlaysTheSame) {
    ASSERT_EQ(runMonkey(7, 300), 0) << err_.str();
    EXPECT_NE(out_.str().find("monkey: seed 7: 300 events, every check held"), std::string::npos)
        << out_.str();
    // Each finger goes down, moves and ends (lifted or cancelled) before it goes down again,
    // and every finger has ended by the end of the run; two fingers and cancelled touches
    // both come up, and so does the background.
    std::map<int, bool> down;
    bool secondFinger = false;
    bool cancelled = false;
    for (const auto& t : recording_->touches) {
        SCOPED_TRACE("finger id " + std::to_string(t.id));
        EXPECT_EQ(down[t.id], t.phase != TouchPhase::Began);
        down[t.id] = t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved;
        secondFinger = secondFinger || t.id == 1;
        cancelled = cancelled || t.phase == TouchPhase::Cancelled;
    }
    for (const auto& [id, isDown] : down)
        EXPECT_FALSE(isDown) << "finger id " << id;
    EXPECT_TRUE(secondFinger);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(recording_->hasEvent("background"));

    const std::vector<std::string> first = touchTexts();
    ASSERT_EQ(runMonkey(7, 300), 0) << err_.str();
    EXPECT_EQ(touchTexts(), first);
    ASSERT_EQ(runMonkey(8, 300), 0) << err_.str();
    EXPECT_NE(touchTexts(), first);
}

TEST_F(MonkeyRun, AFailingCheckNamesTheSeedAndWritesARunThatReplaysToTheSameFailure) {
    EXPECT_EQ(runMonkey(11, 1000, 40), host::Monkey::kExitFailed);
    EXPECT_NE(err_.str().find("monkey: seed 11 failed at event"), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("expected fewer touches, found too many"), std::string::npos);
    const fs::path written = dir_ / "monkey-11.txt";
    ASSERT_TRUE(fs::exists(written)) << err_.str();
    const std::size_t touchesSeen = recording_->touches.size();
    EXPECT_GE(touchesSeen, 40u);

    // The written run is a script of the host: it replays the same touches and ends on the
    // check that failed.
    HostOptions replay = options();
    replay.scriptPath = written.string();
    EXPECT_EQ(run(replay, 40), 1);
    const std::string verdict = out_.str() + err_.str();
    EXPECT_NE(verdict.find("monkey-11.txt:" + std::to_string(lineCount(written)) +
                           ": expected fewer touches, found too many"),
              std::string::npos)
        << verdict;
    EXPECT_EQ(recording_->touches.size(), touchesSeen);
    std::ifstream script(written);
    std::string line;
    std::string last;
    while (std::getline(script, line))
        last = line;
    EXPECT_EQ(last, host::Monkey::kInvariantsCommand);
}

// The application ends itself (its exit) now and then: the monkey plays on after each end, so
// the run has every event asked for, and it says how often that happened.
TEST_F(MonkeyRun, AnApplicationThatEndsItselfIsPlayedOnToTheLastEvent) {
    HostOptions o = options();
    o.monkeySeed = 5;
    o.monkeyEvents = 400;
    recording_ = std::make_shared<Recording>();
    Host host(o, out_, err_);
    auto recording = recording_;
    host.scriptCommands().add(host::Monkey::kInvariantsCommand, "expect-invariants", {},
                              [recording](ScriptContext&, const ScriptArgs&) {
                                  // Every 100th touch ends the application, as an exit would.
                                  if (recording->touches.size() % 100 == 99)
                                      engine::Director::getInstance()->end();
                                  return StepResult::ok();
                              });
    ASSERT_EQ(host.run([recording] {
        return std::make_unique<host_test::RecordingApplication>(recording);
    }),
              0)
        << err_.str();
    EXPECT_NE(out_.str().find("monkey: seed 5: 400 events, every check held (the game's exit "
                              "pressed "),
              std::string::npos)
        << out_.str();
    EXPECT_GE(recording_->touches.size(), 300u);
}

}  // namespace
