/*
 * Checks when scheduled callbacks run, what time they are given and how long their targets live.
 * Most tests register lambdas under a target and a string key, then advance time by hand through
 * update(), so results depend on counted frames and not on a clock. The last test goes through a
 * node and the director instead, where entering the scene is what starts the time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine_test_env.h"
#include "engine/engine.h"

using namespace engine;

namespace {

// A bare scheduler target, as game objects that are not nodes use.
class Target : public Ref {};

class SchedulerTest : public ::testing::Test {
  protected:
    Scheduler scheduler;
    RefPtr<Target> a = adopt(new Target());
    RefPtr<Target> b = adopt(new Target());

    // Takes over the creator's reference.
    static RefPtr<Target> adopt(Target* t) {
        // The RefPtr must take its own reference before the creator's is released; the other way
        // round the count would reach zero and the object would be gone.
        RefPtr<Target> owned(t);
        t->release();
        return owned;
    }
    // Steps time in equal frames; at the default dt, 60 calls make one second.
    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i)
            scheduler.update(dt);
    }
};

}  // namespace

TEST_F(SchedulerTest, EveryFrameCallbackGetsTheFrameTime) {
    std::vector<float> got;
    // The last four arguments are interval, repeat count, delay and whether to start paused. An
    // interval of 0 means a call on every update.
    scheduler.schedule(
        a.get(), "f", [&](float dt) { got.push_back(dt); }, 0.f, kRepeatForever, 0.f, false);
    scheduler.update(0.02f);
    scheduler.update(0.05f);
    EXPECT_EQ(got, (std::vector<float>{0.02f, 0.05f}));
}

TEST_F(SchedulerTest, IntervalFiresWhenElapsedReachesItAndReportsTheElapsedTime) {
    std::vector<float> got;
    scheduler.schedule(
        a.get(), "i", [&](float dt) { got.push_back(dt); }, 0.5f, kRepeatForever, 0.f, false);
    // 29 frames are about 0.483 s, just short of the interval.
    frames(29);
    EXPECT_TRUE(got.empty());
    frames(1);  // 30 frames of 1/60 s make the half second
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NEAR(got[0], 0.5f, 1e-4f);
    frames(30);
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(SchedulerTest, RepeatCountsExtraCallsAndOnceFiresAfterItsDelay) {
    struct Case {
        const char* name;
        float interval;
        unsigned int repeat;
        float delay;
        int framesToRun;
        int expectedCalls;
    };
    // A repeat count of n gives n + 1 calls. In the last case the 0.5 s delay ends on frame 30,
    // which already makes a call, so frames 30 to 40 give 11.
    const Case cases[] = {
        {"once after a delay, not before", 0.f, 0, 1.f, 59, 0},
        {"once after a delay", 0.f, 0, 1.f, 300, 1},
        {"once with no delay fires on the next update", 0.f, 0, 0.f, 10, 1},
        {"repeat 2 means three calls", 0.1f, 2, 0.f, 300, 3},
        {"delay then every frame", 0.f, kRepeatForever, 0.5f, 40, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scheduler per case, because all cases use the same target and key.
        Scheduler s;
        int calls = 0;
        s.schedule(
            a.get(), "k", [&](float) { ++calls; }, c.interval, c.repeat, c.delay, false);
        for (int i = 0; i < c.framesToRun; ++i)
            s.update(1.f / 60.f);
        EXPECT_EQ(calls, c.expectedCalls);
        // A finished finite schedule must remove itself. The case with no calls yet is left out,
        // as its entry is still waiting.
        if (c.repeat != kRepeatForever && calls == c.expectedCalls && c.expectedCalls > 0) {
            EXPECT_FALSE(s.isScheduled(a.get(), "k"));
        }
    }
}

TEST_F(SchedulerTest, CallbackMayUnscheduleItselfAndOthersWhileRunning) {
    std::vector<std::string> calls;
    scheduler.schedule(
        a.get(), "self",
        [&](float) {
            calls.push_back("self");
            scheduler.unschedule(a.get(), "self");
            scheduler.unschedule(b.get(), "other");
        },
        0.f, kRepeatForever, 0.f, false);
    scheduler.schedule(
        b.get(), "other", [&](float) { calls.push_back("other"); }, 0.f, kRepeatForever, 0.f,
        false);
    // More than one frame, so a callback that survived its own removal would show up as a second
    // "self".
    frames(3);
    // "other" was removed before its turn in the same update: it never runs.
    EXPECT_EQ(calls, (std::vector<std::string>{"self"}));
    EXPECT_EQ(scheduler.entryCount(), 0u);
}

TEST_F(SchedulerTest, AdditionsDuringUpdateStartAtTheNextOne) {
    int late = 0;
    scheduler.schedule(
        a.get(), "adder",
        [&](float) {
            // The adder has a repeat count of 0 and so runs once; were it to run every frame, it
            // would keep registering "late" again under the same key.
            scheduler.schedule(
                b.get(), "late", [&](float) { ++late; }, 0.f, kRepeatForever, 0.f, false);
        },
        0.f, 0, 0.f, false);
    frames(1);
    EXPECT_EQ(late, 0);
    // The entry is registered at once, even though its first call waits for the next update.
    EXPECT_TRUE(scheduler.isScheduled(b.get(), "late"));
    frames(1);
    EXPECT_EQ(late, 1);
}

TEST_F(SchedulerTest, ReschedulingAKeyReplacesItInsteadOfAddingOne) {
    int first = 0, second = 0;
    scheduler.schedule(
        a.get(), "k", [&](float) { ++first; }, 0.f, kRepeatForever, 0.f, false);
    scheduler.schedule(
        a.get(), "k", [&](float) { ++second; }, 0.f, kRepeatForever, 0.f, false);
    frames(2);
    // The replacement happens before any update, so the first callback never gets a turn.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(scheduler.entryCount(), 1u);
}

TEST_F(SchedulerTest, PauseAndResumePerTarget) {
    int ca = 0, cb = 0;
    scheduler.schedule(
        a.get(), "k", [&](float) { ++ca; }, 0.f, kRepeatForever, 0.f, false);
    // Both targets use the key "k" without replacing each other: an entry is identified by target
    // and key together.
    scheduler.schedule(
        b.get(), "k", [&](float) { ++cb; }, 0.f, kRepeatForever, 0.f, false);
    scheduler.pauseTarget(a.get());
    frames(2);
    EXPECT_EQ(ca, 0);
    EXPECT_EQ(cb, 2);
    scheduler.resumeTarget(a.get());
    frames(1);
    EXPECT_EQ(ca, 1);
    // Time does not pass for a paused target: a delay resumes where it stopped.
    int delayed = 0;
    // Starts paused. The 60 frames below last twice the delay, yet after resuming it still takes
    // the full 30 frames (0.5 s) to fire.
    scheduler.schedule(
        b.get(), "d", [&](float) { ++delayed; }, 0.f, 0, 0.5f, true);
    frames(60);
    EXPECT_EQ(delayed, 0);
    scheduler.resumeTarget(b.get());
    frames(30);
    EXPECT_EQ(delayed, 1);
}

TEST_F(SchedulerTest, TargetsAreRetainedWhileRegisteredAndDuringTheirCall) {
    // A baseline, because the fixture's own two targets are already counted.
    const long before = Ref::liveCount();
    auto* t = new Target();
    bool ran = false;
    scheduler.schedule(
        t, "k",
        [&](float) {
            // Drops the registration that keeps the target alive, so update() must hold a
            // reference of its own until the callback returns.
            scheduler.unscheduleAllForTarget(t);
            // Still alive while its own callback runs, though its registration is gone.
            EXPECT_EQ(Ref::liveCount(), before + 1);
            EXPECT_FALSE(scheduler.isScheduled(t, "k"));
            ran = true;
        },
        0.f, kRepeatForever, 0.f, false);
    t->release();  // the scheduler is the only owner now
    EXPECT_EQ(Ref::liveCount(), before + 1);
    frames(1);
    // Without this flag the expectations inside the callback could be skipped unnoticed.
    EXPECT_TRUE(ran);
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST(NodeScheduling, NodeCallbacksGoThroughTheDirectorsSchedulerAndWaitForEnter) {
    testing_env::EngineTestEnv env;
    Scene* scene = Scene::create();
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<float> once;
    node->scheduleOnce(
        "once", [&](float dt) { once.push_back(dt); }, 0.25f);
    // The node is not in a running scene yet, so its callback is registered but its time stands
    // still.
    EXPECT_TRUE(env.director().getScheduler()->isTargetPaused(node));
    env.director().runWithScene(scene);
    // The delay of 0.25 s lies between the two checks, at 0.2 s and 0.3 s.
    env.runFor(0.2f);
    EXPECT_TRUE(once.empty());
    env.runFor(0.1f);
    ASSERT_EQ(once.size(), 1u);
    EXPECT_FLOAT_EQ(once[0], 0.25f);  // the delay it waited for
    EXPECT_FALSE(node->isScheduled("once"));
}
