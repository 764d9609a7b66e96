/*
 * Exercises the host's main loop frame by frame, without a window and on virtual time. Key presses
 * go through the loop to a handler registry and touches through a dispatcher to the application,
 * while runFrame moves the clock and draws only if the application is in front and the loop has
 * not been stopped. One fixture uses the plain virtual pacer; the other uses one that rests when
 * nothing changes, with a backend that notes the waits. Both work on the shared Director, so they
 * reset it before and after a test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <thread>

#include "RecordingApplication.h"
#include "common/counting_backend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/texture_cache.h"
#include "host/core/HostLoop.h"
#include "host/core/KeyHandlerRegistry.h"

namespace {

using host::HostLoop;
using host::KeyHandlerRegistry;

TEST(KeyHandlerRegistry, RunsTheHandlersOfThatKeyInOrder) {
    KeyHandlerRegistry keys;
    std::vector<std::string> ran;
    keys.add('o', "outline", [&] { ran.push_back("outline"); });
    keys.add('q', "other", [&] { ran.push_back("other"); });
    keys.add('o', "second", [&] { ran.push_back("second"); });
    keys.add('x', "empty", nullptr);  // ignored: nothing to run

    EXPECT_TRUE(keys.handle('o'));
    EXPECT_EQ(ran, (std::vector<std::string>{"outline", "second"}));
    // The null handler was not stored, so x goes unhandled just like z, and four calls to add
    // leave three entries.
    EXPECT_FALSE(keys.handle('x'));
    EXPECT_FALSE(keys.handle('z'));
    EXPECT_EQ(keys.entries().size(), 3u);
}

TEST(KeyHandlerRegistry, AHandlerMayRegisterAnotherWhileKeysAreHandled) {
    KeyHandlerRegistry keys;
    int later = 0;
    // The list grows while it is being run through, so handle must not count on its size or
    // storage staying the same during a call.
    keys.add('a', "adds", [&] { keys.add('a', "added", [&] { ++later; }); });
    EXPECT_TRUE(keys.handle('a'));
    EXPECT_EQ(later, 0);  // registered for the next press
    // The second press runs the first handler, which registers a third entry, and then the entry
    // made by the first press. The third entry waits for another press, so later is 1 and not 2.
    keys.handle('a');
    EXPECT_EQ(later, 1);
}

// A host loop on virtual time over the recording application, with the null renderer.
class HostLoopTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setStderrEnabled(false);
        engine::Director* director = engine::Director::getInstance();
        // The Director is one object for the whole test program; starting from a reset lets the
        // tests compare its frame count with plain numbers.
        director->reset();
        director->setClock(&pacer_.clock());
        director->setBackend(engine::createRenderBackend("null"));
        ASSERT_TRUE(application_.run());
    }
    void TearDown() override {
        // Runs while pacer_ still exists: the Director was given the address of its clock, and the
        // fixture's members are destroyed only after TearDown.
        engine::Director::getInstance()->reset();
        engine::Log::setStderrEnabled(true);
    }
    unsigned long frames() const { return engine::Director::getInstance()->getFrameCount(); }

    std::shared_ptr<host_test::Recording> recording_ = std::make_shared<host_test::Recording>();
    host_test::RecordingApplication application_{recording_};
    host::VirtualFramePacer pacer_;
    KeyHandlerRegistry keys_;
    // Members are built in the order they are declared, and the loop is handed the three objects
    // above it, so it has to stay below them. It works on keys_ itself, not on a copy: handlers
    // added later are found too.
    HostLoop loop_{application_, pacer_, keys_};
};

TEST_F(HostLoopTest, AFrameAdvancesVirtualTimeBySixtiethAndDraws) {
    const double start = pacer_.clock().now();
    ASSERT_TRUE(loop_.runFrame());
    ASSERT_TRUE(loop_.runFrame());
    EXPECT_NEAR(pacer_.clock().now() - start, 2.0 / 60.0, 1e-6);
    EXPECT_EQ(frames(), 2u);
}

TEST_F(HostLoopTest, WhileTheApplicationIsInTheBackgroundTimeMovesButNoFrameIsDrawn) {
    loop_.onEnterBackground();
    const double start = pacer_.clock().now();
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(loop_.runFrame());
    // Thirty calls of 1/60 s each make up the 0.5 s, though none of them drew.
    EXPECT_EQ(frames(), 0u);
    EXPECT_NEAR(pacer_.clock().now() - start, 0.5, 1e-6);
    loop_.onEnterForeground();
    ASSERT_TRUE(loop_.runFrame());
    EXPECT_EQ(frames(), 1u);
    EXPECT_TRUE(recording_->hasEvent("background"));
    EXPECT_TRUE(recording_->hasEvent("foreground"));
}

// Null frames take microseconds; a picture that takes a while to decode must still arrive at the
// first frame after its request, so scripts see the same game on every machine.
TEST_F(HostLoopTest, OnVirtualTimeAFrameWaitsForThePicturesStillDecoding) {
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    cache->setDecoder([](const std::string&) {
        // This sleep is real time and far longer than a null frame, so a loop that did not wait
        // would end its frame with the pictures still pending.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        engine::Image image;
        image.width = image.height = 2;
        // 2 x 2 pixels of 4 bytes each make 16 bytes.
        image.rgba.assign(16, 255);
        return image;
    });
    std::vector<std::string> arrived;
    for (const char* name : {"first.png", "second.png"})
        cache->addImageAsync(name, [&arrived, name](engine::Texture2D* texture) {
            if (texture)
                arrived.push_back(name);
        });
    const double start = pacer_.clock().now();
    ASSERT_TRUE(loop_.runFrame());
    cache->setDecoder(nullptr);
    // One frame must deliver both pictures in the order they were requested. The real time spent
    // waiting does not reach the virtual clock, which still moves by a single 1/60 s.
    EXPECT_EQ(arrived, (std::vector<std::string>{"first.png", "second.png"}));
    EXPECT_EQ(cache->pendingAsyncCount(), 0u);
    EXPECT_NEAR(pacer_.clock().now() - start, 1.0 / 60.0, 1e-6);
}

TEST_F(HostLoopTest, QuitOrAnEndingDirectorStopsTheLoop) {
    loop_.onQuit();
    EXPECT_TRUE(loop_.shouldStop());
    EXPECT_FALSE(loop_.runFrame());
    EXPECT_EQ(frames(), 0u);

    // The first loop has already been told to quit, so the case of the ending Director needs a
    // loop of its own.
    HostLoop second(application_, pacer_, keys_);
    ASSERT_TRUE(second.runFrame());
    engine::Director::getInstance()->end();
    EXPECT_FALSE(second.runFrame());
    EXPECT_EQ(frames(), 1u);
}

TEST_F(HostLoopTest, KeysGoToTheRegistryAndTouchesToTheDispatcherAsOneFinger) {
    int outlines = 0;
    keys_.add(111, "outline", [&] { ++outlines; });
    loop_.onKey(111);
    loop_.onKey(112);
    EXPECT_EQ(outlines, 1);

    // View points (origin top-left) arrive as GL points (origin bottom-left).
    loop_.onTouch(engine::TouchPhase::Began, 3, engine::Vec2(10, 700));
    loop_.onTouch(engine::TouchPhase::Moved, 3, engine::Vec2(20, 690));
    loop_.onTouch(engine::TouchPhase::Moved, 4, engine::Vec2(30, 30));  // never went down
    loop_.onTouch(engine::TouchPhase::Ended, 3, engine::Vec2(25, 685));
    const auto& t = recording_->touches;
    // Four calls leave three touches: finger 4 had no Began, so its move is dropped.
    ASSERT_EQ(t.size(), 3u);
    // The view is 768 high here, so y 700 from the top is 768 - 700 = 68 from the bottom; 690 and
    // 685 become 78 and 83 in the same way.
    EXPECT_EQ(t[0].gl, engine::Vec2(10, 68));
    EXPECT_EQ(t[1].gl, engine::Vec2(20, 78));
    EXPECT_EQ(t[2].gl, engine::Vec2(25, 83));
    EXPECT_EQ(t[2].phase, engine::TouchPhase::Ended);
    EXPECT_EQ(t[0].id, 3);
    EXPECT_EQ(t[0].touch, t[2].touch);
    EXPECT_FALSE(loop_.touches().isDown(3));
}

}  // namespace

// A pacer on virtual time that rests like the window host's, and a backend that notes every
// wait for events (and returns at once, as if the time passed).
class RestingPacer : public host::VirtualFramePacer {
  public:
    bool restsWhenIdle() const override { return true; }
    void restAfterIdle() override { ++rests; }
    int rests = 0;
};

class WaitingBackend : public testing_env::CountingBackend {
  public:
    void waitForEvents(double seconds) override { waits.push_back(seconds); }
    std::vector<double> waits;
};

class RestingHostLoopTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setStderrEnabled(false);
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setClock(&pacer_.clock());
        auto backend = std::make_unique<WaitingBackend>();
        // The pointer is taken before the move, because afterwards the local unique_ptr is empty
        // and the Director holds the backend. The tests read the noted waits through it.
        backend_ = backend.get();
        director->setBackend(std::move(backend));
        ASSERT_TRUE(application_.run());
        // An empty scene has nothing running, so only what a test adds or sends can bring further
        // frames.
        scene_ = engine::Scene::create();
        director->runWithScene(scene_);
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        // Takes the noting backend out of the shared Director, so that tests run later do not draw
        // through it.
        engine::Director::getInstance()->setBackend(nullptr);
        engine::Log::setStderrEnabled(true);
    }
    unsigned long frames() const { return engine::Director::getInstance()->getFrameCount(); }

    std::shared_ptr<host_test::Recording> recording_ = std::make_shared<host_test::Recording>();
    host_test::RecordingApplication application_{recording_};
    RestingPacer pacer_;
    KeyHandlerRegistry keys_;
    HostLoop loop_{application_, pacer_, keys_};
    WaitingBackend* backend_ = nullptr;
    engine::Scene* scene_ = nullptr;
};

// Standing still: one frame after the last change, then rests of at most the longest rest,
// drawing nothing; a touch or a redraw request brings one frame back.
TEST_F(RestingHostLoopTest, WithNothingRunningTheLoopRestsUntilAnEvent) {
    ASSERT_TRUE(loop_.runFrame());
    EXPECT_EQ(frames(), 1u);
    // The first call drew the scene. Each of these five waits once and rests once instead, so the
    // frame count stays at 1.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(loop_.runFrame());
    EXPECT_EQ(frames(), 1u) << "an unchanged frame was drawn again";
    ASSERT_EQ(backend_->waits.size(), 5u);
    // No timer is scheduled, so nothing shortens the wait below its upper limit.
    EXPECT_DOUBLE_EQ(backend_->waits.front(), HostLoop::kLongestRestSeconds);
    EXPECT_EQ(pacer_.rests, 5);

    loop_.onTouch(engine::TouchPhase::Began, 0, engine::Vec2(10, 10));
    ASSERT_TRUE(loop_.runFrame());
    EXPECT_EQ(frames(), 2u);
    loop_.onRedrawNeeded();
    ASSERT_TRUE(loop_.runFrame());
    EXPECT_EQ(frames(), 3u);
    // The redraw request was used up by one frame, so this call rests again.
    ASSERT_TRUE(loop_.runFrame());
    EXPECT_EQ(frames(), 3u);
}

// While an action runs every call is a frame, 1/60 s apart, as without resting; a callback due
// later bounds the rest, and the frame that calls it comes when it is due.
TEST_F(RestingHostLoopTest, ActionsDrawEveryFrameAndATimerBoundsTheRest) {
    auto* node = engine::Node::create();
    scene_->addChild(node);
    // 0.5 s is 30 frames, so the action is still running through all 20 calls below and the loop
    // must not wait in any of them.
    node->runAction(engine::DelayTime::create(0.5f));
    const double start = pacer_.clock().now();
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(loop_.runFrame());
    EXPECT_EQ(frames(), 20u);
    EXPECT_TRUE(backend_->waits.empty());
    EXPECT_NEAR(pacer_.clock().now() - start, 20.0 / 60.0, 1e-6);

    // With the action gone, the timer scheduled next is all the loop has to be back for.
    node->stopAllActions();
    int calls = 0;
    node->scheduleOnce(
        "later", [&calls](float) { ++calls; }, 0.05f);
    ASSERT_TRUE(loop_.runFrame());
    EXPECT_EQ(frames(), 20u);
    ASSERT_EQ(backend_->waits.size(), 1u);
    // The timer is due in 0.05 s, which is three frames. Waiting 0.05 - 1/60 = 0.0333 s leaves
    // exactly one frame's step, so the next frame lands on the due time.
    EXPECT_NEAR(backend_->waits[0], 0.05 - 1.0 / 60.0, 1e-6) << "the rest ends a frame early";
}

// Time slept passes for the timers without calling them: the call is the next frame's.
TEST(SchedulerIdleTime, IdleTimeBringsACallDueWithoutMakingIt) {
    // A scheduler of its own, so that no other timer can change the times read below.
    engine::Scheduler scheduler;
    auto* target = engine::Node::create();
    int calls = 0;
    // A single call, due after a delay of 1 s and not repeated.
    scheduler.schedule(
        target, "once", [&calls](float) { ++calls; }, 0.f, 0, 1.f, false);
    EXPECT_NEAR(scheduler.secondsUntilNextCall(), 1.0, 1e-6);
    // Five seconds reach far past the due time, yet the call only becomes due; the overshoot
    // neither makes it nor adds further calls.
    scheduler.passIdleTime(5.0);
    EXPECT_EQ(calls, 0);
    EXPECT_LT(scheduler.secondsUntilNextCall(), 1e-3);
    scheduler.update(1.f / 60.f);
    EXPECT_EQ(calls, 1);
    // With no call left the answer is infinity, not 0, which would read as a call due now.
    EXPECT_EQ(scheduler.secondsUntilNextCall(), std::numeric_limits<double>::infinity());
}
