/*
 * Runs SpriteHelper against a live engine with an empty scene and reads the results off real
 * nodes. Tests hand an action to a node, move time forward with env.runFor and then look at size,
 * position, opacity or the number of running actions. Generated pictures differ in size, so a
 * sprite's content size tells which frame is showing. The later tests cover pausing, overlap
 * checks, layout, labels and the millisecond clock, which need little or no running time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IBorder.h"
#include "SpriteHelper.h"
#include "common/game/game_test_env.h"
#include "engine/engine.h"

namespace {

// Supplies the running scene and small builders for the nodes, pictures and sheet frames that the
// tests share.
class SpriteHelperTest : public ::testing::Test {
  protected:
    // The builders below add to this scene, so they can only be used once SetUp has run.
    void SetUp() override { scene = env.runEmptyScene(); }

    // Three 2x2, 4x4 and 6x6 pictures, so each frame is recognisable by its size.
    std::string writeNumberedPictures() {
        // Picture i measures 2i by 2i. The returned path keeps its %d, ready to be used as the
        // format of easyCreateAction.
        for (int i = 1; i <= 3; ++i) {
            env.writeWritablePng("anim/frame" + std::to_string(i) + ".png", 2 * i, 2 * i);
        }
        return env.writableDir() + "/anim/frame%d.png";
    }
    // Joins the scene at once, so that actions run on the sprite advance with env.runFor.
    engine::Sprite* addSprite(const engine::Vec2& position = {}) {
        engine::Sprite* sprite = engine::Sprite::create();
        sprite->setPosition(position);
        scene->addChild(sprite);
        return sprite;
    }
    engine::Node* addNode(engine::Node* parent, int tag = engine::kNodeTagInvalid) {
        engine::Node* node = engine::Node::create();
        node->setTag(tag);
        parent->addChild(node);
        return node;
    }
    // Puts a frame into the shared frame cache under `name`, with the width as its distinguishing
    // mark. A failed ASSERT in here leaves only this helper, not the calling test.
    void addFrame(const std::string& name, float width) {
        engine::Texture2D* texture = env.director().getTextureCache()->addImage(
            env.writeWritablePng("sheet/" + name, static_cast<int>(width), 2));
        ASSERT_NE(texture, nullptr);
        env.director().getSpriteFrameCache()->addSpriteFrame(
            engine::SpriteFrame::create(texture, engine::Rect(0.f, 0.f, width, 2.f)), name);
    }
    // Gives null for a null action as well as for one that is not a plain Animate, so callers
    // check the result before reading frames.
    static engine::Animation* animationOf(engine::Action* action) {
        auto* animate = dynamic_cast<engine::Animate*>(action);
        return animate ? animate->getAnimation() : nullptr;
    }

    testing_env::GameTestEnv env;
    engine::Scene* scene = nullptr;
};

TEST(SpriteHelperTextTest, SplicingFillsTheNumberAndCutsAt127Characters) {
    EXPECT_EQ(SpriteHelper::splicingNum_String("PKG1_SCE_4_SL_2_cabinet_%d.png", 7),
              "PKG1_SCE_4_SL_2_cabinet_7.png");
    // The width of three includes the sign, which leaves room for one padding zero.
    EXPECT_EQ(SpriteHelper::splicingNum_String("%03d", -5), "-05");
    // The 200 letters alone exceed the limit, so the cut falls before the number and no digit
    // survives.
    const std::string longFormat = std::string(200, 'n') + "%d";
    EXPECT_EQ(SpriteHelper::splicingNum_String(longFormat, 1), std::string(127, 'n'));
}

TEST_F(SpriteHelperTest, EasyCreateActionAnimatesTheNumberedPicturesInOrder) {
    const std::string format = writeNumberedPictures();
    engine::Sprite* sprite = addSprite();
    engine::FiniteTimeAction* action = SpriteHelper::easyCreateAction(format, 1, 3, 0.5f, false);
    ASSERT_NE(action, nullptr);
    // Three frames of 0.5 seconds each.
    EXPECT_FLOAT_EQ(action->getDuration(), 1.5f);
    sprite->runAction(action);

    // The samples fall inside the frames, away from their edges: 0.25 s is in the first, 0.75 s in
    // the second, and 1.75 s is past the end, where the last picture stays.
    env.runFor(0.25f);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(2.f, 2.f));
    env.runFor(0.5f);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(4.f, 4.f));
    env.runFor(1.0f);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(6.f, 6.f));
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

TEST_F(SpriteHelperTest, LoopingAnimationFitsInASequenceAndStartsOverAfterTheLastFrame) {
    const std::string format = writeNumberedPictures();
    engine::Sprite* sprite = addSprite();
    engine::FiniteTimeAction* loop = SpriteHelper::easyCreateAction(format, 1, 3, 0.5f, true);
    ASSERT_NE(loop, nullptr);
    // Endless in practice, yet a finite action that a sequence accepts.
    EXPECT_GT(loop->getDuration(), 1e9f);
    // A sequence takes only finite actions, which rules out RepeatForever; the huge duration is
    // what lets the loop be placed here.
    sprite->runAction(engine::Sequence::create(loop, engine::CallFunc::create([] {})));

    // One round lasts 1.5 s, so 1.75 s is 0.25 s into the second round and the first picture is
    // back.
    env.runFor(1.75f);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(2.f, 2.f));
    env.runFor(30.f);
    EXPECT_EQ(sprite->numberOfRunningActions(), 1u);
}

TEST_F(SpriteHelperTest, MissingPictureGivesNullAndNamesTheFile) {
    writeNumberedPictures();
    // The first picture exists and the second does not: one missing file is enough to give up the
    // whole action, and the log has to name that file.
    const std::string names[] = {env.writableDir() + "/anim/frame1.png",
                                 env.writableDir() + "/anim/absent.png"};
    EXPECT_EQ(SpriteHelper::createAction(names, 2, 0.1f, true), nullptr);
    EXPECT_TRUE(
        env.log().contains("SpriteHelper::createAction can not find the file : " + names[1]));
}

TEST_F(SpriteHelperTest, CountZeroBuildsAnAnimationWithoutFrames) {
    // No picture matches this format, so a result that is not null shows that a count of zero
    // looks for no file.
    engine::FiniteTimeAction* action =
        SpriteHelper::easyCreateAction("none%d.png", 1, 0, 0.5f, false);
    ASSERT_NE(animationOf(action), nullptr);
    EXPECT_TRUE(animationOf(action)->getFrames().empty());
}

TEST_F(SpriteHelperTest, SheetFramesUseTheHighDefinitionNamesUnderContentScaleTwo) {
    // The same picture in two versions, told apart by their widths of 2 and 8.
    addFrame("game_in_loading_loading1.png", 2.f);
    addFrame("game_in_loading_loading1-ipadhd.png", 8.f);

    // Not const, because createAction_pList may write to the names it is given.
    std::string names[] = {"game_in_loading_loading1.png"};
    engine::Animation* normal =
        animationOf(SpriteHelper::createAction_pList(names, 1, 0.1f, false));
    ASSERT_NE(normal, nullptr);
    ASSERT_EQ(normal->getFrames().size(), 1u);
    EXPECT_EQ(normal->getFrames()[0]->getRect().size.width, 2.f);
    EXPECT_EQ(names[0], "game_in_loading_loading1.png");

    // From here on the name gets "-ipadhd" in front of its extension before the lookup, so the
    // wider frame is found.
    env.director().setContentScaleFactor(2.f);
    engine::Animation* highDefinition =
        animationOf(SpriteHelper::createAction_pList(names, 1, 0.1f, false));
    ASSERT_NE(highDefinition, nullptr);
    ASSERT_EQ(highDefinition->getFrames().size(), 1u);
    EXPECT_EQ(highDefinition->getFrames()[0]->getRect().size.width, 8.f);
    // The caller's name is rewritten in place.
    EXPECT_EQ(names[0], "game_in_loading_loading1-ipadhd.png");
}

TEST_F(SpriteHelperTest, SheetFrameMissingFromTheCacheIsSkippedAndLogged) {
    addFrame("walk1.png", 2.f);
    addFrame("walk3.png", 6.f);
    // Number 2 was never added. Unlike the version that reads picture files, the sheet version
    // leaves the gap out and still returns an action.
    engine::FiniteTimeAction* action =
        SpriteHelper::easyCreateAction_pList("walk%d.png", 1, 3, 0.1f, true);
    ASSERT_NE(action, nullptr);
    engine::Sprite* sprite = addSprite();
    sprite->runAction(action);
    env.runFor(1.f);  // no null frame is ever shown
    EXPECT_TRUE(env.log().contains("walk2.png"));
    std::string names[] = {"walk1.png", "walk2.png", "walk3.png"};
    // Two of the three names are in the cache, and the missing one leaves no empty place in the
    // list.
    EXPECT_EQ(
        animationOf(SpriteHelper::createAction_pList(names, 3, 0.1f, false))->getFrames().size(),
        2u);
}

TEST_F(SpriteHelperTest, PlayFrameActionRunsOnTheSpriteForeverWhenLooping) {
    writeNumberedPictures();
    const std::string names[] = {env.writableDir() + "/anim/frame1.png",
                                 env.writableDir() + "/anim/frame2.png"};
    engine::Sprite* sprite = addSprite();
    engine::Action* running = SpriteHelper::playFrameAction(sprite, names, 2, 0.1f, true);
    // This function starts the action itself and loops with a true RepeatForever, where
    // easyCreateAction returns a very long finite action.
    ASSERT_NE(dynamic_cast<engine::RepeatForever*>(running), nullptr);
    env.runFor(60.f);
    EXPECT_EQ(sprite->numberOfRunningActions(), 1u);

    engine::Sprite* once = addSprite();
    SpriteHelper::playFrameAction(once, names, 2, 0.1f, false);
    // Two frames of 0.1 s end after 0.2 s, so the action is gone by now and the second picture
    // remains.
    env.runFor(0.5f);
    EXPECT_EQ(once->numberOfRunningActions(), 0u);
    EXPECT_EQ(once->getContentSize(), engine::Size(4.f, 4.f));
    EXPECT_EQ(SpriteHelper::playFrameAction(nullptr, names, 2, 0.1f, true), nullptr);
}

TEST_F(SpriteHelperTest, PlayFrameActionFromASheetShowsTheFirstFrameAndLoops) {
    // The property list names this picture in its metadata, so both files are written to the same
    // folder. Frame a.png takes the left 4x4 pixels and b.png the 2x4 next to them.
    env.writeWritablePng("sheet.png", 8, 4);
    const std::string plist = env.writeWritableFile("sheet.plist", R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
<key>a.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict>
<key>b.png</key><dict><key>frame</key><string>{{4,0},{2,4}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{2,4}</string></dict>
</dict>
<key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)");
    engine::Sprite* sprite = addSprite();
    const std::string names[] = {"a.png", "b.png"};
    // "b.png" is the picture to show at once, while the animation itself runs a.png and then
    // b.png.
    engine::Action* running = SpriteHelper::playFrameAction(sprite, plist, "b.png", names, 2, 0.1f);
    EXPECT_NE(dynamic_cast<engine::RepeatForever*>(running), nullptr);
    // No time has passed yet, so this 2x4 size comes from the starting picture and not from the
    // animation.
    EXPECT_EQ(sprite->getContentSize(), engine::Size(2.f, 4.f));
    // Still within the first 0.1 s frame, which is a.png at 4x4.
    env.runFor(0.05f);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(4.f, 4.f));
    env.runFor(20.f);
    EXPECT_EQ(sprite->numberOfRunningActions(), 1u);
}

// Records the node handed to each call, so the number of calls and their argument can be checked
// together.
struct CallbackTarget {
    std::vector<engine::Node*> nodes;
    void onDone(engine::Node* node) { nodes.push_back(node); }
};

TEST_F(SpriteHelperTest, NodeCallbackRunsOnceAfterTheActionWithTheRunningNode) {
    const std::string format = writeNumberedPictures();
    CallbackTarget target;
    engine::Sprite* sprite = addSprite();
    // Two frames of 0.5 s end at 1 s. The checks at 0.9 s and 1.2 s sit on either side of that.
    sprite->runAction(
        SpriteHelper::easyCreateAction(format, 1, 2, 0.5f, &target, &CallbackTarget::onDone));
    env.runFor(0.9f);
    EXPECT_TRUE(target.nodes.empty());
    env.runFor(0.3f);
    EXPECT_EQ(target.nodes, std::vector<engine::Node*>{sprite});

    std::vector<engine::Node*> seen;
    engine::Node* node = addNode(scene);
    // This form wraps any finite action, here a plain delay, and also passes the node that ran it.
    node->runAction(SpriteHelper::createAction(engine::DelayTime::create(0.2f),
                                               [&seen](engine::Node* n) { seen.push_back(n); }));
    env.runFor(1.f);
    EXPECT_EQ(seen, std::vector<engine::Node*>{node});
    // A further second has gone by, and the first callback has not run again.
    EXPECT_EQ(target.nodes.size(), 1u);
}

TEST_F(SpriteHelperTest, ObjectCallbackReceivesTheGivenObject) {
    const std::string format = writeNumberedPictures();
    engine::Node* payload = engine::Node::create();
    // The payload has no parent to hold it, so this reference keeps it alive until both callbacks
    // have run.
    const engine::RefPtr<engine::Node> keepAlive(payload);
    std::vector<engine::Ref*> received;
    engine::Sprite* sprite = addSprite();
    // The callback gets the payload and not the sprite. Both actions end within the second, after
    // 0.3 s and 0.1 s; as they pass the same object, their order does not show in the result.
    sprite->runAction(SpriteHelper::easyCreateAction(
        format, 1, 3, 0.1f, payload, [&received](engine::Ref* o) { received.push_back(o); }));
    addNode(scene)->runAction(SpriteHelper::createAction(
        engine::DelayTime::create(0.1f), [&received](engine::Ref* o) { received.push_back(o); },
        payload));
    env.runFor(1.f);
    EXPECT_EQ(received, (std::vector<engine::Ref*>{payload, payload}));
}

TEST_F(SpriteHelperTest, FadeBetweenGoesToEachOpacityTimesOver) {
    engine::Sprite* once = addSprite();
    // One round goes to 40 in a second and then to 200 in another, so it lasts 2 s.
    once->runAction(SpriteHelper::createFadeBetweenAction(40, 200, 1.f, 1));
    engine::Sprite* twiceWithPause = addSprite();
    engine::FiniteTimeAction* paused = SpriteHelper::createFadeBetweenAction(40, 200, 1.f, 0.5f, 2);
    // Two rounds of 1 + 1 + 0.5 s.
    EXPECT_FLOAT_EQ(paused->getDuration(), 5.f);
    twiceWithPause->runAction(paused);

    env.runFor(1.02f);
    // At 1.02 s the way back up has just begun: 40 + 160 * 0.02 is about 43, hence the tolerance
    // of 4.
    EXPECT_NEAR(once->getOpacity(), 40, 4);
    env.runFor(1.f);
    EXPECT_EQ(once->getOpacity(), 200);
    EXPECT_EQ(once->numberOfRunningActions(), 0u);
    // The second round of the paused variant has started fading back down.
    env.runFor(1.f);
    EXPECT_LT(twiceWithPause->getOpacity(), 200);
    // This brings the total to 5.12 s, just past the 5 s of the paused variant.
    env.runFor(2.1f);
    EXPECT_EQ(twiceWithPause->getOpacity(), 200);
    EXPECT_EQ(twiceWithPause->numberOfRunningActions(), 0u);
}

TEST_F(SpriteHelperTest, MoveWithScaleWaitsForTheDelayThenMovesAndScalesTogether) {
    engine::Node* node = addNode(scene);
    // Goes to (100, 50) and to scale 3 within 1 s, after a wait of 0.5 s.
    SpriteHelper::moveWithScale(node, {100.f, 50.f}, 3.f, 1.f, 0.5f);
    env.runFor(0.4f);
    EXPECT_EQ(node->getPosition(), engine::Vec2(0.f, 0.f));
    EXPECT_FLOAT_EQ(node->getScale(), 1.f);
    // At 1.0 s the wait is over and half of the move is done: x is near 50, and the scale is
    // halfway from 1 to 3. The tolerances allow for time passing in whole frames.
    env.runFor(0.6f);  // halfway through both
    EXPECT_NEAR(node->getPositionX(), 50.f, 3.f);
    EXPECT_NEAR(node->getScale(), 2.f, 0.1f);
    env.runFor(1.f);
    EXPECT_EQ(node->getPosition(), engine::Vec2(100.f, 50.f));
    EXPECT_FLOAT_EQ(node->getScale(), 3.f);

    engine::Node* direct = addNode(scene);
    // With no delay the move starts straight away and its 0.5 s are over by the check.
    SpriteHelper::moveWithScale(direct, {10.f, 0.f}, 2.f, 0.5f, 0.f);
    env.runFor(0.6f);
    EXPECT_EQ(direct->getPosition(), engine::Vec2(10.f, 0.f));
    EXPECT_EQ(SpriteHelper::moveWithScale(nullptr, {}, 1.f, 1.f, 0.f), nullptr);
}

TEST_F(SpriteHelperTest, PausingANodeReachesItsChildrenButNotItsGrandchildren) {
    engine::Node* node = addNode(scene);
    engine::Node* child = addNode(node, 7);
    engine::Node* grandchild = addNode(child);
    engine::Node* otherChild = addNode(node, 8);
    // Each node gets its own move of 10 units a second, so a node that stays put has itself been
    // paused.
    for (engine::Node* n : {node, child, grandchild, otherChild}) {
        n->runAction(engine::MoveTo::create(10.f, {100.f, 0.f}));
    }
    SpriteHelper::pauseNodeAndChildren(node);
    env.runFor(1.f);
    EXPECT_EQ(node->getPositionX(), 0.f);
    EXPECT_EQ(child->getPositionX(), 0.f);
    EXPECT_EQ(otherChild->getPositionX(), 0.f);
    // Its parent stands still, but the grandchild's own move goes on, since the pause reaches one
    // level down.
    EXPECT_GT(grandchild->getPositionX(), 0.f);

    SpriteHelper::resumeNodeAndChildren(node);
    env.runFor(1.f);
    EXPECT_GT(node->getPositionX(), 0.f);
    EXPECT_GT(child->getPositionX(), 0.f);

    // By tag: only the children carrying it (and their own children) are touched.
    SpriteHelper::pauseSubNodeAndChildrenInParentNodeByTag(node, 7);
    // The nodes have moved by now, so standing still means equal to these values, no longer zero.
    const float childX = child->getPositionX();
    const float grandchildX = grandchild->getPositionX();
    const float otherX = otherChild->getPositionX();
    env.runFor(1.f);
    EXPECT_EQ(child->getPositionX(), childX);
    EXPECT_EQ(grandchild->getPositionX(), grandchildX);
    EXPECT_GT(otherChild->getPositionX(), otherX);
    SpriteHelper::resumeSubNodeAndChildrenInParentNodeByTag(node, 7);
    env.runFor(1.f);
    EXPECT_GT(child->getPositionX(), childX);

    // A null node is accepted by these calls; reaching the end of the test is the check.
    SpriteHelper::pauseNodeAndChildren(nullptr);
    SpriteHelper::resumeSubNodeAndChildrenInParentNodeByTag(nullptr, 7);
}

TEST_F(SpriteHelperTest, SpritesCrossOnlyWhenCentresAreCloserThanHalfTheirSizes) {
    // All sprites here are 10 by 10, so two of them cross when their centres are less than 5 + 5 =
    // 10 apart on both axes.
    engine::Texture2D* texture =
        env.director().getTextureCache()->addImage(env.writeWritablePng("box.png", 10, 10));
    ASSERT_NE(texture, nullptr);
    auto sprite = [&](const engine::Vec2& position, engine::Node* parent) {
        engine::Sprite* s = engine::Sprite::createWithTexture(texture);
        s->setPosition(position);
        parent->addChild(s);
        return s;
    };
    engine::Sprite* a = sprite({0.f, 0.f}, scene);
    EXPECT_FALSE(SpriteHelper::isCross(a, sprite({10.f, 0.f}, scene)));  // exactly touching
    EXPECT_TRUE(SpriteHelper::isCross(a, sprite({9.9f, 9.9f}, scene)));
    // Close enough in x, but y is exactly 10, and one axis at the limit is enough to say no.
    EXPECT_FALSE(SpriteHelper::isCross(a, sprite({5.f, 10.f}, scene)));
    // Positions are compared in world space.
    engine::Node* shifted = addNode(scene);
    shifted->setPosition(100.f, 0.f);
    // Local x 5 under a parent at 100 is 105 in the world, far from `a`. In the next check -95
    // becomes 5, which is within reach.
    EXPECT_FALSE(SpriteHelper::isCross(a, sprite({5.f, 0.f}, shifted)));
    EXPECT_TRUE(SpriteHelper::isCross(a, sprite({-95.f, 0.f}, shifted)));
    EXPECT_FALSE(SpriteHelper::isCross(a, nullptr));
    EXPECT_FALSE(SpriteHelper::isCross(nullptr, a));
}

// A border whose rectangles the test sets directly, given relative to the node that goes with it.
struct RectBorder : IBorder {
    std::vector<engine::Rect> rects;
    std::vector<engine::Rect> getBorderRects() const override { return rects; }
};

TEST_F(SpriteHelperTest, BordersCrossWhenAnyPairOfWorldRectanglesIntersects) {
    RectBorder borderA, borderB;
    // Two rectangles apart from each other, so a test can meet the second without touching the
    // first.
    borderA.rects = {{0.f, 0.f, 10.f, 10.f}, {50.f, 50.f, 5.f, 5.f}};
    borderB.rects = {{0.f, 0.f, 4.f, 4.f}};
    engine::Node* nodeA = addNode(scene);
    engine::Node* nodeB = addNode(scene);

    // B's rectangle covers 30 to 34 on both axes, between A's 0 to 10 and 50 to 55.
    nodeB->setPosition(30.f, 30.f);
    EXPECT_FALSE(SpriteHelper::isCross(&borderA, nodeA, &borderB, nodeB));
    // Now it covers 48 to 52 and overlaps the rectangle that starts at 50.
    nodeB->setPosition(48.f, 48.f);  // meets A's second rectangle only
    EXPECT_TRUE(SpriteHelper::isCross(&borderA, nodeA, &borderB, nodeB));
    // Only origins move to world space; scaling a node leaves its rectangles' sizes alone.
    nodeB->setPosition(20.f, 0.f);
    nodeB->setScale(10.f);
    EXPECT_FALSE(SpriteHelper::isCross(&borderA, nodeA, &borderB, nodeB));
    EXPECT_FALSE(SpriteHelper::isCross(&borderA, nodeA, nullptr, nodeB));
    RectBorder empty;
    // A border without rectangles has no pair to compare, so it crosses nothing.
    EXPECT_FALSE(SpriteHelper::isCross(&borderA, nodeA, &empty, nodeB));

    // The point lies on the top edge of the second rectangle, 50 + 5 = 55, and the next one on a
    // corner of the first: edges count as inside. No node is passed, so the rectangles are used as
    // they are.
    EXPECT_TRUE(SpriteHelper::pointInBorder(&borderA, {52.f, 55.f}));
    EXPECT_TRUE(SpriteHelper::pointInBorder(&borderA, {10.f, 0.f}));
    EXPECT_FALSE(SpriteHelper::pointInBorder(&borderA, {20.f, 20.f}));
    EXPECT_FALSE(SpriteHelper::pointInBorder(nullptr, {0.f, 0.f}));
}

TEST(SpriteHelperGeometryTest, RectanglesCrossWhenTheyOverlapOrTouch) {
    const engine::Rect a(0.f, 0.f, 10.f, 10.f);
    EXPECT_TRUE(SpriteHelper::isCross(a, engine::Rect(5.f, 5.f, 10.f, 10.f)));
    // Sharing the edge at x = 10 counts as crossing here, whereas two sprites that exactly touch
    // do not cross.
    EXPECT_TRUE(SpriteHelper::isCross(a, engine::Rect(10.f, 0.f, 5.f, 5.f)));
    EXPECT_FALSE(SpriteHelper::isCross(a, engine::Rect(10.5f, 0.f, 5.f, 5.f)));
}

TEST_F(SpriteHelperTest, LeftBottomPosIsMeasuredFromTheContainersRightEdge) {
    engine::Node* node = addNode(scene);
    node->setContentSize(engine::Size(40.f, 20.f));
    // x is 1024 - 40 / 2 - 5 = 999 and y is 20 / 2 + 3 = 13: half the node's size plus the margin,
    // taken from the right edge and from the bottom.
    EXPECT_EQ(SpriteHelper::getLeftBottomPos(node, engine::Size(1024.f, 768.f), 5.f, 3.f),
              engine::Vec2(999.f, 13.f));
}

TEST_F(SpriteHelperTest, LabelsUseTheGameFontAndJoinTheParentWhenGiven) {
    engine::Label* loose = SpriteHelper::createLabelTTF("Ward 3", nullptr, 24.f);
    ASSERT_NE(loose, nullptr);
    // With a null parent the label is only returned, and adding it to a node is left to the
    // caller.
    EXPECT_EQ(loose->getParent(), nullptr);
    EXPECT_EQ(loose->getString(), "Ward 3");
    EXPECT_EQ(loose->getFontName(), "AdobeGothicStd-Bold");
    EXPECT_FLOAT_EQ(loose->getFontSize(), 24.f);

    // The overload for numbers turns the value into text, sign included.
    engine::Label* number = SpriteHelper::createLabelTTF(-42, scene, 18.f);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getParent(), scene);
    EXPECT_EQ(number->getString(), "-42");
}

TEST_F(SpriteHelperTest, MillisecondNowFollowsTheEngineClockAndWrapsIn32Bits) {
    // A quarter second is exact in binary, so the milliseconds come out without rounding.
    env.clock().set(1700000000.25);
    const std::int32_t start = SpriteHelper::millisecondNow();
    // 1700000000250 does not fit in 32 bits. Its low 32 bits are 3487918330, which read as a
    // signed number is -807048966.
    EXPECT_EQ(start, static_cast<std::int32_t>(static_cast<std::uint32_t>(1700000000250LL)));
    env.clock().advance(1.5);
    // Differences stay right although the absolute value has wrapped, so callers should compare
    // two readings and not rely on a single one.
    EXPECT_EQ(SpriteHelper::millisecondNow() - start, 1500);
}

}  // namespace
