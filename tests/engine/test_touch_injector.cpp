/*
 * Injects touches for two fingers and checks both the outcome returned and what a registered
 * listener hears. Accepted phases travel from the injector through the director's dispatcher to
 * the listener, while refused ones must leave no trace there. The listener records text and object
 * pointers in step, so the test can compare the order of events and the identity of each finger's
 * Touch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine_test_env.h"
#include "engine/engine.h"
#include "engine/touch_injector.h"

using engine::TouchInjector;
using engine::TouchPhase;
using engine::Vec2;
using Outcome = engine::TouchInjector::Outcome;

namespace {

// Hears every touch as "phase id x,y" and keeps the Touch objects it was given.
class Listener : public engine::Ref, public engine::TargetedTouchDelegate {
  public:
    bool touchBegan(engine::Touch* t) override { return hear("began", t); }
    void touchMoved(engine::Touch* t) override { hear("moved", t); }
    void touchEnded(engine::Touch* t) override { hear("ended", t); }
    void touchCancelled(engine::Touch* t) override { hear("cancelled", t); }

    std::vector<std::string> heard;
    // Shares its indices with heard. The pointers are only compared, not followed, so they need
    // not stay valid after the touch ends.
    std::vector<engine::Touch*> objects;

  private:
    bool hear(const char* phase, engine::Touch* t) {
        const Vec2 p = t->getLocationInView();
        heard.push_back(std::string(phase) + " " + std::to_string(t->getID()) + " " +
                        std::to_string(static_cast<int>(p.x)) + "," +
                        std::to_string(static_cast<int>(p.y)));
        objects.push_back(t);
        // The result of touchBegan: true claims the touch, so that the listener goes on to receive
        // its later phases.
        return true;
    }
};

}  // namespace

// Fingers are followed by id: one Touch from down to up, a phase that does not follow from
// the finger's earlier ones is refused and reaches nobody.
TEST(TouchInjector, FollowsEachFingerAndRefusesPhasesOutOfOrder) {
    testing_env::EngineTestEnv env;
    auto* listener = new Listener();
    env.director().getTouchDispatcher()->addTargetedDelegate(listener, listener, 0, false);
    TouchInjector fingers;
    EXPECT_EQ(fingers.inject(TouchPhase::Began, 1, Vec2(10, 20)), Outcome::Dispatched);
    // A refused press leaves the finger as it was; the list of heard events has no entry for
    // 11,20.
    EXPECT_EQ(fingers.inject(TouchPhase::Began, 1, Vec2(11, 20)), Outcome::AlreadyDown);
    EXPECT_EQ(fingers.inject(TouchPhase::Moved, 2, Vec2(5, 5)), Outcome::NotDown);
    EXPECT_EQ(fingers.inject(TouchPhase::Began, 2, Vec2(50, 60)), Outcome::Dispatched);
    EXPECT_TRUE(fingers.anyDown());
    EXPECT_EQ(fingers.inject(TouchPhase::Moved, 1, Vec2(15, 25)), Outcome::Dispatched);
    EXPECT_EQ(fingers.viewPointOf(1), Vec2(15, 25));
    EXPECT_EQ(fingers.inject(TouchPhase::Ended, 1, Vec2(16, 26)), Outcome::Dispatched);
    EXPECT_FALSE(fingers.isDown(1));
    EXPECT_EQ(fingers.inject(TouchPhase::Ended, 1, Vec2(16, 26)), Outcome::NotDown);
    // Finger 1 is already up, so only finger 2 is cancelled, at its last accepted point 50,60.
    fingers.cancelAll();
    EXPECT_FALSE(fingers.anyDown());

    const std::vector<std::string> expected = {"began 1 10,20", "began 2 50,60", "moved 1 15,25",
                                               "ended 1 16,26", "cancelled 2 50,60"};
    EXPECT_EQ(listener->heard, expected);
    // Entries 0, 2 and 3 belong to finger 1, entries 1 and 4 to finger 2.
    EXPECT_EQ(listener->objects[0], listener->objects[2]);
    EXPECT_EQ(listener->objects[0], listener->objects[3]);
    EXPECT_EQ(listener->objects[1], listener->objects[4]);
    // Unregistered first, so the dispatcher no longer refers to the listener when the test gives
    // up its own reference.
    env.director().getTouchDispatcher()->removeDelegate(listener);
    listener->release();
}
