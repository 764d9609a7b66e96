/*
 * Tests the director's frame loop: when scenes are swapped, in which order scheduler, actions,
 * drawing and the autorelease pool take their turn, and what reset() puts back. Nodes, scenes and
 * a render backend defined here set a flag on destruction or write to a shared journal, so
 * lifetimes and order can be read afterwards. The tests advance the director frame by frame
 * through the environment. Exact counts of live objects show that nothing leaks, so creating one
 * more object inside a counted stretch changes the expected numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine_test_env.h"
#include "engine/engine.h"

using namespace engine;

namespace {

// Reports its destruction.
class WatchedScene : public Scene {
  public:
    explicit WatchedScene(bool& destroyed) : destroyed_(destroyed) {}
    ~WatchedScene() override { destroyed_ = true; }
    // Hands the creation reference to the pool, so that once a frame has drained it only the
    // director keeps the scene alive.
    static WatchedScene* create(bool& destroyed) {
        auto* s = new WatchedScene(destroyed);
        s->autorelease();
        return s;
    }

  private:
    // Set from the destructor; the flag must outlive the scene.
    bool& destroyed_;
};

// Sets a flag when destroyed, for a plain node. It starts with the creation reference of new,
// which the test has to give up itself.
class WatchedNode : public Node {
  public:
    explicit WatchedNode(bool& destroyed) : destroyed_(destroyed) {}
    ~WatchedNode() override { destroyed_ = true; }

  private:
    bool& destroyed_;
};

// Counts frames and draws; keeps no pixels.
class CountingBackend : public RenderBackend {
  public:
    // Shares its journal with the nodes, which puts their draws between the frame's begin and end
    // in one list.
    explicit CountingBackend(std::vector<std::string>& journal) : journal_(journal) {}
    std::string name() const override { return "counting"; }
    bool init(const Size&, float, const std::string&) override { return true; }
    void beginFrame(const Color4B&) override { journal_.push_back("begin"); }
    void drawTriangles(Texture2D*, const Vertex*, int, const int*, int) override {
        journal_.push_back("triangles");
    }
    void endFrame() override { journal_.push_back("end"); }
    // No textures are kept, so there is no handle to give out and none to destroy later.
    void* createTextureHandle(const Image&) override { return nullptr; }
    void destroyTextureHandle(void*) override {}

  private:
    std::vector<std::string>& journal_;
};

// Journals its draw with the x position it has at that moment.
class JournalNode : public Node {
  public:
    explicit JournalNode(std::vector<std::string>& journal) : journal_(journal) {}
    void draw(const DrawContext&) override {
        journal_.push_back("draw@" + std::to_string(static_cast<int>(getPositionX())));
    }

  private:
    std::vector<std::string>& journal_;
};

class DirectorTest : public ::testing::Test {
  protected:
    testing_env::EngineTestEnv env;
    // Initialised from env, so it must stay declared after it: members are built in the order of
    // their declaration.
    Director& director = env.director();
};

}  // namespace

TEST_F(DirectorTest, ReplacedSceneFinishesItsFrameThenExitsAndIsFreed) {
    bool oldDestroyed = false;
    bool newDestroyed = false;
    WatchedScene* oldScene = WatchedScene::create(oldDestroyed);
    auto* layer = Layer::create();
    // Registers the layer for touches, so the test can see that leaving the scene also removes it
    // from the dispatcher.
    layer->setTouchEnabled(true);
    oldScene->addChild(layer);
    director.runWithScene(oldScene);
    env.runFrames(1);
    const long before = Ref::liveCount();

    WatchedScene* newScene = WatchedScene::create(newDestroyed);
    std::vector<std::string> journal;
    // Two callbacks of the old scene in one frame: the first asks for the swap, the second
    // still runs in the same frame, with the old scene still the running one.
    oldScene->schedule("first", [&](float) {
        director.replaceScene(newScene);
        journal.push_back("first");
    });
    oldScene->schedule("second", [&](float) {
        journal.push_back(director.getRunningScene() == oldScene ? "second:old" : "second:new");
    });
    // replaceScene only notes the next scene during this frame. Both callbacks run, and the old
    // scene is still running when the frame ends.
    env.runFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second:old"}));
    EXPECT_FALSE(oldDestroyed);
    EXPECT_TRUE(oldScene->isRunning());
    EXPECT_EQ(director.getNextScene(), newScene);

    env.runFrames(1);
    EXPECT_TRUE(oldDestroyed);  // exited, cleaned up (its callbacks unscheduled), released
    EXPECT_EQ(director.getRunningScene(), newScene);
    EXPECT_TRUE(newScene->isRunning());
    EXPECT_FALSE(newDestroyed);
    // The layer has been freed by now; its address is only looked up, never dereferenced.
    EXPECT_EQ(director.getTouchDispatcher()->hasDelegate(layer), false);
    // The old scene and its layer are gone; the new scene is the one object in their place.
    EXPECT_EQ(Ref::liveCount(), before - 2 + 1);
}

// The first replacement is displaced before any frame could start it. It must still be freed, as
// must the old scene, leaving only the second one running.
TEST_F(DirectorTest, OnlyTheLatestReplacementRuns) {
    bool oldDestroyed = false, firstDestroyed = false, secondDestroyed = false;
    director.runWithScene(WatchedScene::create(oldDestroyed));
    WatchedScene* first = WatchedScene::create(firstDestroyed);
    WatchedScene* second = WatchedScene::create(secondDestroyed);
    director.replaceScene(first);
    director.replaceScene(second);
    env.runFrames(2);
    EXPECT_TRUE(oldDestroyed);
    EXPECT_TRUE(firstDestroyed);
    EXPECT_EQ(director.getRunningScene(), second);
}

TEST_F(DirectorTest, AutoreleasePoolIsDrainedOncePerFrameAfterTheFramesWork) {
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    env.runFrames(1);
    bool destroyed = false;
    bool aliveWhenActionsRan = false;
    // A delay of 0 makes the callback due in the next frame.
    scene->scheduleOnce(
        "make",
        [&](float) {
            // From here only the pool holds the node. It has to live through the actions of the
            // same frame and be gone when the frame is over.
            auto* temporary = new WatchedNode(destroyed);
            temporary->autorelease();
            // Actions advance after the scheduler within the same frame.
            scene->runAction(CallFunc::create([&] { aliveWhenActionsRan = !destroyed; }));
        },
        0.f);
    env.runFrames(1);
    EXPECT_TRUE(aliveWhenActionsRan);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);

    Node* kept = Node::create();
    EXPECT_TRUE(AutoreleasePool::instance().contains(kept));
    // The count goes to 2 here, one for the pool and one for the parent; the drain at the end of
    // the next frame takes it back to 1.
    scene->addChild(kept);
    env.runFrames(1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);  // the parent's reference alone
}

TEST_F(DirectorTest, FrameUpdatesTimeBeforeDrawingAndDrawsOnlyWithABackend) {
    std::vector<std::string> journal;
    Scene* scene = Scene::create();
    auto* node = new JournalNode(journal);
    scene->addChild(node);
    // Gives up the creation reference; the scene now owns the node.
    node->release();
    director.runWithScene(scene);
    director.setBackend(nullptr);
    node->runAction(MoveTo::create(0.f, Vec2(40.f, 0.f)));
    env.runFrames(1);
    EXPECT_TRUE(journal.empty());  // without a backend nothing is visited

    director.setBackend(std::make_unique<CountingBackend>(journal));
    // A move without duration finishes in its first update. Seeing 80 and not 40 in the draw
    // proves that actions ran before the node was drawn in that frame.
    node->runAction(MoveTo::create(0.f, Vec2(80.f, 0.f)));
    env.runFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"begin", "draw@80", "end"}));
}

// Moves the settings away from their defaults and leaves a scene, a scheduled callback, a running
// action and an observer behind, so that each check after reset() would fail if its part were
// skipped.
TEST_F(DirectorTest, ResetLeavesACleanState) {
    director.setWinSize(Size(1280.f, 800.f));
    director.setContentScaleFactor(2.f);
    director.stopAnimation();
    director.pause();
    director.end();
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    director.runWithScene(scene);
    layer->schedule("tick", [](float) {});
    layer->runAction(RepeatForever::create(DelayTime::create(1.f)));
    director.getNotificationCenter()->addObserver(layer, "event", [](Ref*) {});
    env.runFrames(1);
    const long before = Ref::liveCount();

    director.reset();
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_EQ(director.getScheduler()->entryCount(), 0u);
    EXPECT_EQ(director.getActionManager()->totalRunningActions(), 0u);
    EXPECT_EQ(director.getNotificationCenter()->observerCount("event"), 0u);
    EXPECT_EQ(director.getWinSize(), Size(1024.f, 768.f));
    EXPECT_EQ(director.getContentScaleFactor(), 1.f);
    EXPECT_TRUE(director.isAnimating());
    EXPECT_FALSE(director.isPaused());
    EXPECT_FALSE(director.isEnding());
    EXPECT_EQ(director.getBackend(), nullptr);
    // Reset also lets go of the test's clock, so frames would no longer follow virtual time.
    EXPECT_NE(&director.getClock(), &env.clock());
    EXPECT_EQ(Ref::liveCount(), before - 4);  // scene, layer, action and its inner delay
}

// The window size is in points, and the scale of 2 turns 1280 x 800 into 2560 x 1600 pixels.
// convertToGL flips y against the height in points: 800 - 0 = 800, not 1600.
TEST_F(DirectorTest, SettingsAndConversions) {
    director.setWinSize(Size(1280.f, 800.f));
    director.setContentScaleFactor(2.f);
    EXPECT_EQ(director.getWinSizeInPixels(), Size(2560.f, 1600.f));
    EXPECT_FALSE(director.enableRetinaDisplay(true));
    EXPECT_EQ(director.convertToGL(Vec2(10.f, 0.f)), Vec2(10.f, 800.f));
    EXPECT_FALSE(director.saveFrame(env.writableDir() + "/frame.png"));  // null backend
    EXPECT_EQ(&director.getClock(), &env.clock());
    // The director reads the test's clock, so half a virtual second passes exactly, however long
    // the frames take to run.
    const double t0 = director.getClock().now();
    env.runFor(0.5f);
    EXPECT_NEAR(director.getClock().now() - t0, 0.5, 1e-6);
}
