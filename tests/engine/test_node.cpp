/*
 * Checks the geometry, child order, ownership and running state of scene nodes. The geometry tests
 * set position, anchor, scale and rotation and compare converted points or bounding boxes with
 * numbers worked out by hand. The order tests compare the child list or the drawing sequence with
 * the rule that lower z comes first and equal z keeps arrival order. The remaining tests watch
 * reference counts, ticks and actions while nodes enter, leave, pause or are removed. Each test
 * has its own environment, and running a frame both advances time and releases autoreleased
 * objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/engine_test_env.h"
#include "engine/engine.h"

using namespace engine;

namespace {

// Wide enough for inputs written with two decimals, such as 133.33 for 133.333, plus float
// rounding.
constexpr float kTol = 0.01f;

void expectNear(const Vec2& actual, const Vec2& expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

void expectNear(const Rect& actual, const Rect& expected, float tol = kTol) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, tol);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, tol);
    EXPECT_NEAR(actual.size.width, expected.size.width, tol);
    EXPECT_NEAR(actual.size.height, expected.size.height, tol);
}

// A node that records when it is drawn, for the drawing order.
class RecordingNode : public Node {
  public:
    // The list is held by reference and shared by the nodes of a test, so it must outlive their
    // last drawing.
    RecordingNode(std::string name, std::vector<std::string>& out)
        : name_(std::move(name)), out_(out) {}
    void draw(const DrawContext&) override { out_.push_back(name_); }

  private:
    std::string name_;
    std::vector<std::string>& out_;
};

// A plain child node of content size w x h with the centre as anchor, like a sprite.
Node* centred(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    return n;
}

class NodeTest : public ::testing::Test {
  protected:
    testing_env::EngineTestEnv env;
};

}  // namespace

TEST_F(NodeTest, SceneScaledIntoWideWindowPutsItsOriginAtTheLetterboxCorner) {
    // The game's adaptation of the 1024 x 768 design space to a 1280 x 800 window.
    env.director().setWinSize(Size(1280.f, 800.f));
    Scene* scene = Scene::create();
    // The factor 800 / 768 = 1.0417 fills the height and makes the design 1024 x 1.0417 = 1066.67
    // wide, which leaves 106.67 on each side of 1280. The scene itself is 1280 x 800 and scales
    // about its centre, so its corner moves by 640 x 0.0417 = 26.67 to the left and 16.67 down:
    // 133.33 becomes 106.67 and 16.67 becomes 0.
    scene->setScale(800.f / 768.f);
    scene->setPosition(133.33f, 16.67f);

    expectNear(scene->convertToWorldSpace(Vec2(0.f, 0.f)), Vec2(106.67f, 0.f));
    // The far corner of the design space lands symmetrically on the other side.
    expectNear(scene->convertToWorldSpace(Vec2(1024.f, 768.f)), Vec2(1173.33f, 800.f));
    // And back: the window point maps to the design origin.
    expectNear(scene->convertToNodeSpace(Vec2(106.67f, 0.f)), Vec2(0.f, 0.f));
}

TEST_F(NodeTest, ScenesAndLayersFillTheWindowWithCentrePivotAndCornerPosition) {
    env.director().setWinSize(Size(1280.f, 800.f));
    for (Node* n : {static_cast<Node*>(Scene::create()), static_cast<Node*>(Layer::create())}) {
        EXPECT_EQ(n->getContentSize(), Size(1280.f, 800.f));
        EXPECT_EQ(n->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_TRUE(n->isIgnoreAnchorPointForPosition());
        n->setPosition(10.f, 20.f);
        // Unscaled, the position is where the bottom-left corner stands.
        expectNear(n->convertToWorldSpace(Vec2(0.f, 0.f)), Vec2(10.f, 20.f));
        // Scaled by 2 about the centre: the centre stays put, the corner moves out.
        n->setScale(2.f);
        // With the corner at (10, 20) the centre (640, 400) stands at (650, 420), and it must not
        // move under scaling. The corner is then 2 x 640 left of it and 2 x 400 below it.
        expectNear(n->convertToWorldSpace(Vec2(640.f, 400.f)), Vec2(650.f, 420.f));
        expectNear(n->convertToWorldSpace(Vec2(0.f, 0.f)), Vec2(10.f - 640.f, 20.f - 400.f));
    }
}

TEST_F(NodeTest, SpritesStandWithTheirCentreAtTheirPosition) {
    Sprite* sprite = Sprite::create();
    sprite->setContentSize(Size(100.f, 50.f));
    sprite->setPosition(512.f, 384.f);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Half the size is taken off the position: 512 - 50 = 462 and 384 - 25 = 359.
    expectNear(sprite->boundingBox(), Rect(462.f, 359.f, 100.f, 50.f));
    expectNear(sprite->convertToWorldSpace(Vec2(50.f, 25.f)), Vec2(512.f, 384.f));
}

TEST_F(NodeTest, BoundingBoxIsTheContentRectangleInParentSpace) {
    // The expected boxes follow from the anchor staying at (200, 100). Scaled 2 x 0.5 about the
    // centre, the content is 200 x 25 and starts at 200 - 100 = 100 and 100 - 12.5 = 87.5. A
    // quarter turn swaps the sides to 50 x 100, starting at (175, 50). A negative x scale lets the
    // content run left from 200 to 100, and the box still has a positive width.
    struct Case {
        const char* name;
        Vec2 anchor;
        float scaleX, scaleY, rotation;
        Rect expected;
    };
    // Content 100 x 50 standing at (200, 100).
    const Case cases[] = {
        {"bottom-left anchor", Vec2(0.f, 0.f), 1.f, 1.f, 0.f, Rect(200.f, 100.f, 100.f, 50.f)},
        {"centre anchor", Vec2(0.5f, 0.5f), 1.f, 1.f, 0.f, Rect(150.f, 75.f, 100.f, 50.f)},
        {"centre, scaled 2 x 0.5", Vec2(0.5f, 0.5f), 2.f, 0.5f, 0.f,
         Rect(100.f, 87.5f, 200.f, 25.f)},
        {"centre, quarter turn", Vec2(0.5f, 0.5f), 1.f, 1.f, 90.f, Rect(175.f, 50.f, 50.f, 100.f)},
        {"negative scale mirrors", Vec2(0.f, 0.f), -1.f, 1.f, 0.f, Rect(100.f, 100.f, 100.f, 50.f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        n->setContentSize(Size(100.f, 50.f));
        n->setAnchorPoint(c.anchor);
        n->setPosition(200.f, 100.f);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        expectNear(n->boundingBox(), c.expected);
    }
}

TEST_F(NodeTest, PositiveRotationTurnsClockwise) {
    Node* n = Node::create();
    // With no size the pivot is the node's own origin, so the rotation is seen without any anchor
    // offset.
    n->setContentSize(Size(0.f, 0.f));
    n->setRotation(90.f);
    // A point to the right of the pivot goes below it (y up) after a clockwise quarter turn.
    expectNear(n->convertToWorldSpace(Vec2(10.f, 0.f)), Vec2(0.f, -10.f));
}

TEST_F(NodeTest, WorldAndNodeConversionsComposeThroughTheParentsAndInvert) {
    Scene* scene = Scene::create();
    scene->setScale(0.5f);  // pivot at the centre (512, 384)
    Node* parent = centred(200.f, 100.f);
    parent->setPosition(400.f, 300.f);
    parent->setRotation(30.f);
    Node* child = centred(40.f, 20.f);
    child->setPosition(50.f, 60.f);
    child->setScale(1.5f);
    scene->addChild(parent);
    parent->addChild(child);

    const Vec2 local(7.f, 3.f);
    // A point goes up from the inside: first through the child, then the parent, then the scene.
    // Any other order gives a different point, because rotation, scale and translation do not
    // commute.
    const Vec2 byHand = scene->nodeToParentTransform().apply(
        parent->nodeToParentTransform().apply(child->nodeToParentTransform().apply(local)));
    const Vec2 world = child->convertToWorldSpace(local);
    expectNear(world, byHand, 0.001f);
    expectNear(child->convertToNodeSpace(world), local, 0.001f);
    // The inverse is checked for the parent alone as well, so an error here is not hidden by the
    // whole chain.
    expectNear(parent->parentToNodeTransform().apply(parent->nodeToParentTransform().apply(local)),
               local, 0.001f);
}

TEST_F(NodeTest, ZeroScaleHasNoInverseAndConvertsToSomethingFinite) {
    Node* n = centred(10.f, 10.f);
    n->setScale(0.f);
    // Scale 0 makes the determinant 0, and dividing by it would give infinities or NaN. The result
    // has no fixed value here; it only has to be finite.
    const Vec2 p = n->convertToNodeSpace(Vec2(3.f, 4.f));
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(NodeTest, ChildrenAreOrderedByZThenInsertion) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    root->addChild(a, 1);
    root->addChild(b, -1);
    root->addChild(c, 1);
    root->addChild(d, 0);
    // Sorted by z this is -1, 0, 1, 1, and a was added before c.
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{b, d, a, c}));
    // Re-sorting keeps insertion order among equals: a moved to z 1 again stays before c.
    a->setZOrder(1);
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{b, d, a, c}));
    d->setZOrder(5);
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{b, a, c, d}));
}

TEST_F(NodeTest, ChildrenAddedInAnyZOrderMatchASortByZThenArrival) {
    // Many children over few z values, some z changed on the way: every insertion lands where
    // a full stable sort by (z, arrival) would put it.
    Node* root = Node::create();
    std::vector<std::pair<int, Node*>> expected;  // (z, node) in arrival order
    // A fixed seed gives the same z values on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps around, which is well defined.
    unsigned seed = 7;
    for (int i = 0; i < 200; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Seven values from -3 to 3 for 200 children, so many of them share a z and the tie rule
        // is really put to use.
        const int z = static_cast<int>((seed >> 16) % 7) - 3;
        Node* child = Node::create();
        root->addChild(child, z);
        expected.emplace_back(z, child);
        // After the 50th, 100th, 150th and 200th child an older one, index 24, 49, 74 and 99,
        // moves to z 9. That is above the random range, so the four end up last, in arrival order.
        // Later insertions must cope with the changed list.
        if (i % 50 == 49) {
            expected[i / 2].first = 9;
            expected[i / 2].second->setZOrder(9);
        }
    }
    // The sort has to be stable: entries of equal z then stay in arrival order, which is the rule
    // under test.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<Node*> order;
    for (const auto& entry : expected)
        order.push_back(entry.second);
    EXPECT_EQ(root->getChildren(), order);
}

TEST_F(NodeTest, VisitDrawsNegativeChildrenThenSelfThenTheRestAndSkipsInvisible) {
    std::vector<std::string> drawn;
    auto make = [&](const char* name) {
        // A RecordingNode needs constructor arguments, so the lambda pairs new with autorelease
        // itself.
        auto* n = new RecordingNode(name, drawn);
        n->autorelease();
        return n;
    };
    RecordingNode* root = make("root");
    RecordingNode* back = make("back");
    RecordingNode* front = make("front");
    RecordingNode* hidden = make("hidden");
    RecordingNode* underHidden = make("underHidden");
    root->addChild(front, 2);
    root->addChild(back, -3);
    root->addChild(hidden, 1);
    hidden->addChild(underHidden);
    hidden->setVisible(false);

    root->visit(DrawContext{});
    // The child below the hidden node is visible by its own flag, but hiding a node skips its
    // whole subtree.
    EXPECT_EQ(drawn, (std::vector<std::string>{"back", "root", "front"}));
}

TEST_F(NodeTest, ChildByTagAndRemoval) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    root->addChild(a, 0, 7);
    root->addChild(b, 0, 8);
    EXPECT_EQ(root->getChildByTag(8), b);
    EXPECT_EQ(root->getChildByTag(99), nullptr);
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    // No frame runs in this test, so the creation references keep the removed nodes alive and they
    // can be examined and added again.
    EXPECT_EQ(a->getParent(), nullptr);
    b->removeFromParent();
    EXPECT_EQ(root->getChildrenCount(), 0u);
    // A node with a parent cannot be added elsewhere.
    Node* other = Node::create();
    root->addChild(a);
    other->addChild(a);
    EXPECT_EQ(a->getParent(), root);
    EXPECT_EQ(other->getChildrenCount(), 0u);
}

TEST_F(NodeTest, ParentRetainsChildrenAndFreesThemWithItself) {
    // The environment has live objects of its own, so only the difference to this count means
    // anything.
    const long before = Ref::liveCount();
    auto* root = new Node();
    auto* child = new Node();
    root->addChild(child);
    child->addChild(Node::create());
    child->release();  // the parent owns it now
    env.runFrames(1);  // drains the autoreleased grandchild's creation reference
    // The three are root, child and grandchild, each now held by a single owner.
    EXPECT_EQ(Ref::liveCount(), before + 3);
    EXPECT_EQ(child->getReferenceCount(), 1u);
    // The last reference to root goes, which frees the child and through it the grandchild.
    root->release();
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(NodeTest, EnterAndExitPropagateAndPauseCallbacksAndActions) {
    // The frames below drain the creation references, and before runWithScene nothing else holds
    // the scene.
    RefPtr<Scene> scene(Scene::create());  // outlives the frames it waits through
    RefPtr<Node> child(Node::create());
    int ticks = 0;
    child->schedule("tick", [&](float) { ++ticks; });
    child->runAction(MoveTo::create(1.f, Vec2(60.f, 0.f)));
    scene->addChild(child.get());
    env.runFrames(3);
    // Not in the running scene yet: everything waits.
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(child->getPosition(), Vec2(0.f, 0.f));

    env.director().runWithScene(scene.get());
    EXPECT_TRUE(child->isRunning());
    env.runFrames(3);
    // One tick for each frame since the scene started; the three frames spent waiting are not made
    // up for.
    EXPECT_EQ(ticks, 3);
    EXPECT_GT(child->getPositionX(), 0.f);

    child->removeFromParent(false);  // leaves without cleanup: paused, kept
    EXPECT_FALSE(child->isRunning());
    const Vec2 at = child->getPosition();
    env.runFrames(3);
    EXPECT_EQ(ticks, 3);
    // The position was read after the removal, so an action that still ran would show as a
    // difference.
    EXPECT_EQ(child->getPosition(), at);
    EXPECT_TRUE(child->isScheduled("tick"));
    EXPECT_EQ(child->numberOfRunningActions(), 1u);
}

TEST_F(NodeTest, RemovalWithCleanupStopsEverythingOfTheSubtree) {
    Scene* scene = Scene::create();
    env.director().runWithScene(scene);
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    child->schedule("tick", [](float) {});
    // A repeating action never ends by itself, so a count of zero can only come from the cleanup.
    // It sits on the child, while the removal is called on the parent.
    child->runAction(RepeatForever::create(RotateTo::create(1.f, 90.f)));
    parent->runAction(DelayTime::create(5.f));

    parent->removeFromParent(true);
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_EQ(parent->numberOfRunningActions(), 0u);
}

TEST_F(NodeTest, PauseAndResumeAffectOnlyTheNodeItself) {
    Scene* scene = Scene::create();
    env.director().runWithScene(scene);
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int parentTicks = 0, childTicks = 0;
    parent->schedule("p", [&](float) { ++parentTicks; });
    child->schedule("c", [&](float) { ++childTicks; });
    // The child is still running and keeps its own tick, so a pause does not pass down the tree.
    parent->pauseSchedulerAndActions();
    env.runFrames(2);
    EXPECT_EQ(parentTicks, 0);
    EXPECT_EQ(childTicks, 2);
    parent->resumeSchedulerAndActions();
    env.runFrames(1);
    // One tick for the frame after the resume; the two paused frames are lost.
    EXPECT_EQ(parentTicks, 1);
}
