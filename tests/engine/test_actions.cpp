/*
 * Checks the engine's timed actions by running them on a node and stepping virtual frames, so
 * results depend on the frames run and not on the speed of the machine. The fixture puts one node
 * into a running scene; a test starts actions on it, advances time, then reads the node's
 * properties, the callbacks' records and the number of running actions. Some tests also watch the
 * global count of live objects or a destruction flag, to pin down who holds a reference and for
 * how long.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/engine_test_env.h"
#include "engine/engine.h"

using namespace engine;

namespace {

// A running scene with one node in it, and 60 frames per virtual second.
class ActionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = Scene::create();
        env.director().runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    void seconds(float s) { env.runFor(s); }

    testing_env::EngineTestEnv env;
    // Plain pointers that own nothing: the director keeps the running scene, and the scene keeps
    // its child.
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// Reports its destruction.
class Watched : public Node {
  public:
    explicit Watched(bool& destroyed) : destroyed_(destroyed) {}
    ~Watched() override { destroyed_ = true; }

  private:
    // Written from the destructor, so the flag must outlive the node.
    bool& destroyed_;
};

}  // namespace

// The x distance is 100.3 - 10 = 90.3, so half way is 55.15, compared with a tolerance. The end is
// compared exactly: the last update must land on the target itself, without rounding left over
// from interpolation.
TEST_F(ActionTest, MoveToEndsExactlyAtTheTargetAfterItsDuration) {
    node->setPosition(10.f, 20.f);
    node->runAction(MoveTo::create(0.3f, Vec2(100.3f, -7.7f)));
    env.runFrames(9);  // half way
    EXPECT_NEAR(node->getPositionX(), 10.f + 90.3f * 0.5f, 0.01f);
    env.runFrames(9);  // 18 frames of 1/60 s are 0.3 s
    EXPECT_EQ(node->getPosition(), Vec2(100.3f, -7.7f));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// Both actions are created while the node still has other values. Half way, the move from 100 to
// 200 must be at 150 and the fade from 200 to 0 at 100; start values captured in create() would
// give other results.
TEST_F(ActionTest, StartValuesAreReadWhenTheActionStartsNotWhenCreated) {
    MoveTo* move = MoveTo::create(1.f, Vec2(200.f, 0.f));
    FadeTo* fade = FadeTo::create(1.f, 0);
    node->setPosition(100.f, 0.f);  // after creation, before running
    node->setOpacity(200);
    node->runAction(move);
    node->runAction(fade);
    seconds(0.5f);
    EXPECT_NEAR(node->getPositionX(), 150.f, 0.01f);
    EXPECT_NEAR(node->getOpacity(), 100, 1);
}

// The two axes have their own targets: at half time x is 1 + 2 * 0.5 = 2 and y is 1 + 1 * 0.5 =
// 1.5.
TEST_F(ActionTest, ScaleAndRotateInterpolate) {
    node->setScale(1.f);
    node->setRotation(350.f);
    node->runAction(ScaleTo::create(1.f, 3.f, 2.f));
    node->runAction(RotateTo::create(1.f, 10.f));
    seconds(0.5f);
    EXPECT_NEAR(node->getScaleX(), 2.f, 1e-3f);
    EXPECT_NEAR(node->getScaleY(), 1.5f, 1e-3f);
    // The short way round: 350 -> 360 (+10) at half time.
    EXPECT_NEAR(node->getRotation(), 360.f, 1e-2f);
    seconds(0.5f);
    EXPECT_EQ(node->getScaleX(), 3.f);
    // Going up by 20 from 350 may end at 370 or be stored as 10; the remainder accepts both.
    EXPECT_NEAR(std::fmod(node->getRotation(), 360.f), 10.f, 1e-3f);
}

// With rate 3, half the time gives 0.5^3 = 0.125 of the way, so x is 12.5 and not 50. At full time
// the power is still 1, so the end is exact.
TEST_F(ActionTest, EaseInMapsProgressToItsPowerOfRate) {
    node->setPosition(0.f, 0.f);
    node->runAction(EaseIn::create(MoveTo::create(1.f, Vec2(100.f, 0.f)), 3.f));
    seconds(0.5f);
    EXPECT_NEAR(node->getPositionX(), 100.f * std::pow(0.5f, 3.f), 0.05f);
    seconds(0.5f);
    EXPECT_EQ(node->getPositionX(), 100.f);
}

// The steps last 0.5 + 0.5 + 0 seconds. The single frame at the start shifts the later checks by
// 1/60 s: they fall at about 0.517, 0.967 and 1.017 s, clearly on one side or the other of the
// moments tested.
TEST_F(ActionTest, SequenceRunsCallbacksAtTheirMomentAndFinishesEachStep) {
    std::vector<std::string> events;
    node->setPosition(0.f, 0.f);
    node->runAction(Sequence::create(
        CallFunc::create([&] { events.push_back("start"); }), MoveTo::create(0.5f, Vec2(50.f, 0.f)),
        CallFuncN::create([&](Node* n) {
            // The move before it has reached its end exactly.
            events.push_back("moved to " + std::to_string(static_cast<int>(n->getPositionX())));
        }),
        DelayTime::create(0.5f), MoveTo::create(0.f, Vec2(7.f, 7.f)),
        CallFunc::create([&] { events.push_back("end"); })));
    env.runFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"start"}));
    seconds(0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "moved to 50"}));
    seconds(0.45f);
    EXPECT_EQ(events.size(), 2u);
    seconds(0.05f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "moved to 50", "end"}));
    // The last move has duration 0 and still got its update(1).
    EXPECT_EQ(node->getPosition(), Vec2(7.f, 7.f));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// The move is over at 0.5 s, but the spawn counts as one running action until its longest member,
// the fade, ends at 1 s.
TEST_F(ActionTest, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    node->runAction(Spawn::create(MoveTo::create(0.5f, Vec2(10.f, 0.f)), FadeTo::create(1.f, 0)));
    seconds(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(10.f, 0.f));
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    seconds(0.5f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// Calls are due at 0.1, 0.2 and 0.3 s, so two have happened by 0.25 s. The extra second shows that
// no fourth one follows.
TEST_F(ActionTest, RepeatRunsTheInnerActionNTimes) {
    int calls = 0;
    node->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })), 3));
    seconds(0.25f);
    EXPECT_EQ(calls, 2);
    seconds(1.f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatOfMaximalCountInsideASequenceKeepsTicking) {
    // The blinking pattern: a prefix callback, then a practically endless repeat.
    int prefix = 0, ticks = 0;
    // 4294967295 is the largest 32-bit unsigned count. Times 0.5 s it makes a duration of about
    // 2.1e9 s, which must not overflow or lose the short steps inside it.
    Repeat* endless = Repeat::create(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++ticks; })), 4294967295u);
    ASSERT_NE(endless, nullptr);
    EXPECT_GT(endless->getDuration(), 1e9f);
    node->runAction(Sequence::create(CallFunc::create([&] { ++prefix; }), endless));
    seconds(2.6f);
    EXPECT_EQ(prefix, 1);
    // Ticks at 0.5, 1.0, 1.5, 2.0 and 2.5 s; the check at 2.6 s leaves 0.1 s of slack.
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

// The tenth call is due at 2.0 s and the check comes at 2.01 s. If each round of 12 frames took
// one frame more, ten rounds would need 130 frames and the tenth call would be missing.
TEST_F(ActionTest, RepeatForeverRestartsWithoutDrift) {
    int calls = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { ++calls; }))));
    seconds(2.01f);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

// Stopping by tag must leave the untagged sequence running, hence the count of 1 before everything
// is stopped. The second after that covers the sequence's callback, due at 0.5 s.
TEST_F(ActionTest, StoppingIsImmediate) {
    node->setPosition(0.f, 0.f);
    Action* move = node->runAction(MoveTo::create(1.f, Vec2(100.f, 0.f)));
    move->setTag(5);
    int later = 0;
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++later; })));
    seconds(0.25f);
    const float at = node->getPositionX();
    node->stopActionByTag(5);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    seconds(1.f);
    EXPECT_EQ(node->getPositionX(), at);
    EXPECT_EQ(later, 0);
}

// The steps after the callback take no time, so without the stop they would run in the same
// frames. The sequence has to notice, in the middle of its own update, that it was stopped.
TEST_F(ActionTest, ACallbackThatStopsItsOwnSequenceEndsItThere) {
    node->setPosition(0.f, 0.f);
    int after = 0;
    node->runAction(Sequence::create(CallFuncN::create([](Node* n) { n->stopAllActions(); }),
                                     MoveTo::create(0.f, Vec2(99.f, 0.f)),
                                     CallFunc::create([&] { ++after; })));
    env.runFrames(2);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getPositionX(), 0.f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CallbackWithObjectRetainsItUntilTheActionDies) {
    const long before = Ref::liveCount();
    auto* payload = new Node();
    Ref* seen = nullptr;
    CallFuncO* call = CallFuncO::create([&](Ref* o) { seen = o; }, payload);
    payload->release();  // the action holds it now
    // Two new objects: the action and the payload, which now lives by the action's reference
    // alone.
    EXPECT_EQ(Ref::liveCount(), before + 2);
    node->runAction(call);
    env.runFrames(2);  // runs, finishes, and the pool drops the creation reference
    // Only addresses are compared; the payload is already destroyed here and must not be
    // dereferenced.
    EXPECT_EQ(seen, payload);
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(ActionTest, ActionsRetainTheirNodeUntilTheyEnd) {
    bool destroyed = false;
    auto* orphan = new Watched(destroyed);
    scene->addChild(orphan);
    orphan->release();  // the scene owns it
    // Passing false removes the node without cleaning up its actions, so the sequence survives and
    // is paused in its delay.
    orphan->runAction(Sequence::create(
        CallFuncN::create([](Node* n) { n->removeFromParent(false); }), DelayTime::create(0.5f)));
    env.runFrames(2);
    // Out of the scene and dropped by its parent, yet kept alive by its (now paused) action.
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(orphan->getParent(), nullptr);
    // Drops the last reference to the node, so the pointer must not be used after this call.
    orphan->stopAllActions();
    EXPECT_TRUE(destroyed);
}

// The checks at 0.05, 0.15, 0.25 and 0.35 s sit in the middle of each 0.1 s frame and then past
// the end, where the last picture stays. A null animation gives no action.
TEST_F(ActionTest, AnimateShowsOneFramePerDelay) {
    Image image;
    image.width = 30;
    image.height = 10;
    image.rgba.assign(30 * 10 * 4, 255);
    Texture2D* texture = Texture2D::createWithImage(image);
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 3; ++i) {
        frames.push_back(SpriteFrame::create(texture, Rect(10.f * i, 0.f, 10.f, 10.f)));
    }
    // Held here: the finished animation lets go of its frames.
    const std::vector<RefPtr<SpriteFrame>> keep(frames.begin(), frames.end());
    Sprite* sprite = Sprite::createWithSpriteFrame(frames[0]);
    scene->addChild(sprite);
    sprite->runAction(Animate::create(Animation::create(frames, 0.1f)));
    seconds(0.05f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[0]));
    seconds(0.1f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[1]));
    seconds(0.1f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[2]));
    seconds(0.1f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[2]));
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

// The 0.5 s spent paused must not be caught up on resume: the next 30 frames move the node by 30
// of its 60 units, not by the whole way.
TEST_F(ActionTest, PausedDirectorStopsTimeForActions) {
    node->setPosition(0.f, 0.f);
    node->runAction(MoveTo::create(1.f, Vec2(60.f, 0.f)));
    env.director().pause();
    env.runFrames(30);
    EXPECT_EQ(node->getPositionX(), 0.f);
    env.director().resume();
    env.runFrames(30);
    EXPECT_NEAR(node->getPositionX(), 30.f, 0.01f);
}
