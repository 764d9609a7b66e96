/*
 * Tests which receivers get a touch, in what order, and what happens when receivers register,
 * unregister or remove themselves in the middle of a dispatch. The fixture's receivers write to
 * one shared journal, and send() empties it before dispatching, so an expectation sees exactly the
 * calls of the latest dispatch. The later tests go through a director, a scene and layers instead
 * of a bare dispatcher, and watch registrations, object lifetimes and coordinates.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/engine_test_env.h"
#include "engine/engine.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// A receiver of either kind that writes "name:phase" into a shared journal.
class Receiver : public Ref, public StandardTouchDelegate, public TargetedTouchDelegate {
  public:
    // claims is the answer touchBegan gives, so it matters only for a targeted registration; the
    // standard handlers return nothing and ignore it.
    Receiver(std::string name, Journal& journal, bool claims = false)
        : name_(std::move(name)), journal_(journal), claims_(claims) {}

    bool touchBegan(Touch*) override {
        note("began");
        return claims_;
    }
    void touchMoved(Touch*) override { note("moved"); }
    void touchEnded(Touch*) override { note("ended"); }
    void touchesBegan(const TouchSet& set) override { note("began", set.size()); }
    void touchesMoved(const TouchSet& set) override { note("moved", set.size()); }
    void touchesEnded(const TouchSet& set) override { note("ended", set.size()); }

    std::function<void()> onBegan;  // runs inside the began handler

  private:
    // A count of 0 leaves the suffix out, so the entry also tells which interface was called:
    // "menu:began" is a targeted call, "layer:beganx1" a standard one with one touch. The entry is
    // written before onBegan runs, so the call is on record before the hook changes any
    // registration.
    void note(const std::string& phase, std::size_t count = 0) {
        journal_.push_back(name_ + ":" + phase + (count ? "x" + std::to_string(count) : ""));
        if (phase == "began" && onBegan)
            onBegan();
    }
    std::string name_;
    Journal& journal_;
    bool claims_;
};

class TouchDispatcherTest : public ::testing::Test {
  protected:
    // owned takes a reference before the creation reference is released, so the returned raw
    // pointer stays valid for the whole test, even after the dispatcher has dropped the receiver.
    Receiver* make(const std::string& name, bool claims = false) {
        auto* r = new Receiver(name, journal, claims);
        owned.emplace_back(r);
        r->release();
        return r;
    }
    void send(TouchPhase phase, const TouchSet& set) {
        journal.clear();
        dispatcher.dispatch(phase, set);
    }
    // The local RefPtr must take its reference before the release, or the touch would die here.
    // The caller has to keep the result in a variable while a set holds its raw pointer. The
    // position follows from the id: touch 2 lies at (20, 10).
    RefPtr<Touch> touch(int id) {
        auto* t = new Touch(id, Vec2(10.f * id, 10.f));
        RefPtr<Touch> owned(t);
        t->release();
        return owned;
    }

    TouchDispatcher dispatcher;
    Journal journal;
    std::vector<RefPtr<Receiver>> owned;
};

}  // namespace

TEST_F(TouchDispatcherTest, TargetedFirstByPriorityThenStandardByPriority) {
    auto standard = [&](const char* name, int priority) {
        Receiver* r = make(name);
        dispatcher.addStandardDelegate(r, r, priority);
    };
    auto targeted = [&](const char* name, int priority) {
        Receiver* r = make(name);
        dispatcher.addTargetedDelegate(r, r, priority, true);
    };
    standard("std5", 5);
    targeted("tgt0a", 0);
    standard("std-1", -1);
    targeted("tgt-128", -128);
    targeted("tgt0b", 0);
    auto t = touch(1);
    send(TouchPhase::Began, {t.get()});
    // Lower numbers go first within each kind, but the kind outweighs the number: std-1 comes
    // after tgt0a although -1 is below 0. The two targeted receivers at 0 keep their order of
    // registration. All were added as swallowing, yet the touch travels on because none of them
    // claims it.
    EXPECT_EQ(journal, (Journal{"tgt-128:began", "tgt0a:began", "tgt0b:began", "std-1:beganx1",
                                "std5:beganx1"}));
}

TEST_F(TouchDispatcherTest, SwallowedTouchesReachNobodyAfterTheClaimer) {
    Receiver* menu = make("menu", true);
    dispatcher.addTargetedDelegate(menu, menu, -128, true);
    Receiver* later = make("later");
    dispatcher.addTargetedDelegate(later, later, 0, false);
    Receiver* layer = make("layer");
    dispatcher.addStandardDelegate(layer, layer, 0);

    auto one = touch(1);
    send(TouchPhase::Began, {one.get()});
    EXPECT_EQ(journal, (Journal{"menu:began"}));
    // Moves and the end are not offered around again; they go straight to the receiver that
    // claimed the touch when it began.
    send(TouchPhase::Moved, {one.get()});
    EXPECT_EQ(journal, (Journal{"menu:moved"}));
    send(TouchPhase::Ended, {one.get()});
    EXPECT_EQ(journal, (Journal{"menu:ended"}));
    // The claim ended with the touch: a later move of the same id is nobody's claim.
    send(TouchPhase::Moved, {one.get()});
    // later stays silent here because it never claimed the touch, whereas a standard receiver
    // needs no claim to get a move.
    EXPECT_EQ(journal, (Journal{"layer:movedx1"}));
}

TEST_F(TouchDispatcherTest, StandardReceiversGetTheTouchesNobodySwallowed) {
    Receiver* picky = make("picky", true);
    dispatcher.addTargetedDelegate(picky, picky, 0, true);
    Receiver* sharer = make("sharer", true);
    dispatcher.addTargetedDelegate(sharer, sharer, 1, false);
    Receiver* layer = make("layer");
    dispatcher.addStandardDelegate(layer, layer, 0);
    auto a = touch(1);
    auto b = touch(2);
    // picky claims and swallows both touches one at a time.
    send(TouchPhase::Began, {a.get(), b.get()});
    // sharer, next in priority, is not asked at all, and layer gets no call rather than one with
    // an empty set.
    EXPECT_EQ(journal, (Journal{"picky:began", "picky:began"}));

    dispatcher.removeDelegate(picky);
    auto c = touch(3);
    // A claim without swallowing passes the touch on.
    send(TouchPhase::Began, {c.get()});
    EXPECT_EQ(journal, (Journal{"sharer:began", "layer:beganx1"}));
}

TEST_F(TouchDispatcherTest, ChangesDuringADispatchTakeEffectAfterIt) {
    Receiver* first = make("first");
    Receiver* second = make("second");
    Receiver* newcomer = make("newcomer");
    dispatcher.addTargetedDelegate(first, first, 0, false);
    dispatcher.addTargetedDelegate(second, second, 1, false);
    // One hook makes all three kinds of change while the dispatcher is still going through its
    // receivers: an addition that would sort first, a removal of one not yet reached, and a new
    // priority for the one being called.
    first->onBegan = [&] {
        dispatcher.addTargetedDelegate(newcomer, newcomer, -5, false);
        dispatcher.removeDelegate(second);
        dispatcher.setPriority(10, first);
        first->onBegan = nullptr;
    };
    auto t = touch(1);
    send(TouchPhase::Began, {t.get()});
    // second is still called although it was already removed, and newcomer is not, although -5
    // would have put it first.
    EXPECT_EQ(journal, (Journal{"first:began", "second:began"}));
    EXPECT_TRUE(dispatcher.hasDelegate(newcomer));
    EXPECT_FALSE(dispatcher.hasDelegate(second));
    EXPECT_EQ(dispatcher.getPriority(first), 10);

    send(TouchPhase::Began, {t.get()});
    // The new order now holds: newcomer at -5, then first at 10, with second gone.
    EXPECT_EQ(journal, (Journal{"newcomer:began", "first:began"}));
}

TEST_F(TouchDispatcherTest, AnOwnerIsRegisteredOnceAndRetainedWhileRegistered) {
    Receiver* r = make("r");
    // Counted after make(), so base covers the fixture's own reference and the difference is what
    // the dispatcher holds.
    const unsigned int base = r->getReferenceCount();
    dispatcher.addStandardDelegate(r, r, 0);
    // The owner is already registered, so this call changes nothing: the count stays at base + 1,
    // and the "x1" in the journal below shows that the standard registration is the one that
    // stayed.
    dispatcher.addTargetedDelegate(r, r, 0, true);
    EXPECT_EQ(r->getReferenceCount(), base + 1);
    auto t = touch(1);
    send(TouchPhase::Began, {t.get()});
    EXPECT_EQ(journal, (Journal{"r:beganx1"}));
    dispatcher.removeDelegate(r);
    EXPECT_EQ(r->getReferenceCount(), base);
}

namespace {

// A touch layer that, like a pop-up closing itself, removes itself from its parent (which
// drops the last reference) from inside its own handler.
class SelfRemovingLayer : public Layer {
  public:
    explicit SelfRemovingLayer(bool& destroyed) : destroyed_(destroyed) { setTouchEnabled(true); }
    ~SelfRemovingLayer() override { destroyed_ = true; }
    void touchesBegan(const TouchSet&) override {
        removeFromParent(true);
        // Still alive: the dispatcher holds it until the dispatch is over. Under ASan a use
        // after free would abort here.
        stillAliveAfterRemoval = !destroyed_ && getParent() == nullptr;
        tag_ = 42;
    }
    bool stillAliveAfterRemoval = false;

  private:
    // Refers to a variable of the test, which can still be read once the layer is gone.
    bool& destroyed_;
};

}  // namespace

TEST(TouchLayers, LayerRemovingItselfInItsHandlerIsFreedOnlyAfterItReturns) {
    testing_env::EngineTestEnv env;
    Scene* scene = Scene::create();
    env.director().runWithScene(scene);
    env.runFrames(1);
    // Taken once the scene is running, so the scene and whatever the first frame created are part
    // of the baseline.
    const long before = Ref::liveCount();

    bool destroyed = false;
    auto* layer = new SelfRemovingLayer(destroyed);
    scene->addChild(layer);
    layer->release();  // the scene owns it
    TouchDispatcher* dispatcher = env.director().getTouchDispatcher();
    EXPECT_TRUE(dispatcher->hasDelegate(layer));
    EXPECT_EQ(Ref::liveCount(), before + 1);

    bool sawAlive = false;
    // Probe is not reference counted, so a separate node serves as the owner the dispatcher
    // retains. Its layer pointer is good only during the touch-down dispatch; the probe handles no
    // later phase, so it does not follow the pointer after the layer is freed.
    struct Probe : StandardTouchDelegate {
        SelfRemovingLayer* layer;
        bool* sawAlive;
        void touchesBegan(const TouchSet&) override { *sawAlive = layer->stillAliveAfterRemoval; }
    };
    // A standard receiver after the layer (higher priority number) looks at it mid-dispatch.
    auto* probeOwner = new Node();
    Probe probe;
    probe.layer = layer;
    probe.sawAlive = &sawAlive;
    dispatcher->addStandardDelegate(&probe, probeOwner, 1);
    // From here the dispatcher's registration alone keeps the node alive, which is why
    // removeDelegate at the end brings the count back to the baseline.
    probeOwner->release();

    env.touchDown(Vec2(100.f, 100.f));
    EXPECT_TRUE(sawAlive);
    EXPECT_TRUE(destroyed);
    env.touchUp(Vec2(100.f, 100.f));          // drops the touch object too
    EXPECT_EQ(Ref::liveCount(), before + 1);  // only the probe's owner is left
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    dispatcher->removeDelegate(probeOwner);
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST(TouchLayers, TouchEnabledLayersRegisterOnEnterAndUnregisterOnExit) {
    testing_env::EngineTestEnv env;
    TouchDispatcher* dispatcher = env.director().getTouchDispatcher();
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    // Enabling touch on a layer outside a running scene only records the wish; registration comes
    // when the scene is entered.
    EXPECT_FALSE(dispatcher->hasDelegate(layer));
    env.director().runWithScene(scene);
    EXPECT_TRUE(dispatcher->hasDelegate(layer));
    EXPECT_EQ(dispatcher->getPriority(layer), 0);
    layer->setTouchEnabled(false);
    EXPECT_FALSE(dispatcher->hasDelegate(layer));
    layer->setTouchEnabled(true);
    EXPECT_TRUE(dispatcher->hasDelegate(layer));
    // Touch is still enabled here, so it is leaving the running scene that unregisters the layer,
    // not the setting.
    layer->removeFromParent();
    EXPECT_FALSE(dispatcher->hasDelegate(layer));
}

TEST(TouchLayers, TouchLocationIsConvertedFromViewToGl) {
    testing_env::EngineTestEnv env;
    // The conversion flips y against the window height, so the size has to be set first: y = 100
    // becomes 800 - 100 = 700, and x stays 30.
    env.director().setWinSize(Size(1280.f, 800.f));
    Touch t(0, Vec2(30.f, 100.f));
    EXPECT_EQ(t.getLocation(), Vec2(30.f, 700.f));
    EXPECT_EQ(env.director().convertToGL(Vec2(0.f, 0.f)), Vec2(0.f, 800.f));
    EXPECT_EQ(env.director().convertToUI(Vec2(30.f, 700.f)), Vec2(30.f, 100.f));
}
