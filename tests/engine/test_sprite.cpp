/*
 * Checks how a Sprite gets its texture, size and quad by recording what it hands to the render
 * backend instead of looking at pixels. A typical test writes a solid PNG into the env's
 * directory, makes a sprite from it and calls drawOnce, which draws it through its world transform
 * into a CaptureBackend and returns the recorded call. World positions have y pointing up while
 * texture v runs down, so a bottom corner has the smaller y but the larger v.
 */
#include <gtest/gtest.h>

#include "common/engine_test_env.h"
#include "common/png_file.h"
#include "engine/engine.h"

using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using testing_env::EngineTestEnv;
using testing_env::writeSolidPng;

namespace {

// Keeps every drawTriangles call.
class CaptureBackend : public engine::RenderBackend {
  public:
    struct Draw {
        engine::Texture2D* texture;
        std::vector<engine::Vertex> vertices;
        std::vector<int> indices;
    };
    std::string name() const override { return "capture"; }
    bool init(const Size&, float, const std::string&) override { return true; }
    void beginFrame(const engine::Color4B&) override {}
    void drawTriangles(engine::Texture2D* texture, const engine::Vertex* v, int n, const int* idx,
                       int m) override {
        // Copies both arrays, so that a test can look at them after draw has returned. The texture
        // is kept as a bare pointer, for comparison only.
        draws.push_back({texture, {v, v + n}, {idx, idx + m}});
    }
    void endFrame() override {}
    void* createTextureHandle(const engine::Image&) override { return nullptr; }
    void destroyTextureHandle(void*) override {}
    std::vector<Draw> draws;
};

// The colour of every picture these tests write.
const engine::Color4B kWhite{255, 255, 255, 255};

void expectNear(const Vec2& actual, const Vec2& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

class SpriteTest : public ::testing::Test {
  protected:
    std::string picture(const std::string& name, int w, int h) {
        return writeSolidPng(env.writableDir() + "/" + name, w, h, kWhite);
    }
    // Draws the sprite alone at its place in the world.
    const CaptureBackend::Draw* drawOnce(Sprite* sprite) {
        // Clearing first makes the result belong to this draw alone. The returned pointer goes
        // into draws, so the next drawOnce makes it stale; finish with one result before asking
        // for another.
        backend.draws.clear();
        sprite->draw({&backend, sprite->nodeToWorldTransform()});
        return backend.draws.empty() ? nullptr : &backend.draws.back();
    }
    EngineTestEnv env;
    // This recorder is not given to the director, so it sees only what is drawn with a context
    // that names it.
    CaptureBackend backend;
};

}  // namespace

TEST_F(SpriteTest, FromFileTakesThePictureSizeAndStandsOnItsCentre) {
    Sprite* sprite = Sprite::create(picture("a.png", 40, 30));
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(40.f, 30.f));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0.f, 0.f, 40.f, 30.f));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    sprite->setPosition(100.f, 200.f);
    // The position is where the anchor lies, so the corner is 100 - 0.5 * 40 = 80 across and 200 -
    // 0.5 * 30 = 185 up.
    EXPECT_EQ(sprite->boundingBox(), Rect(80.f, 185.f, 40.f, 30.f));
}

TEST_F(SpriteTest, MissingFileLogsAndGivesAnEmptySpriteNotNull) {
    const std::string missing = env.writableDir() + "/nowhere.png";
    Sprite* sprite = Sprite::create(missing);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0.f, 0.f));
    EXPECT_TRUE(env.log().contains(missing));
    EXPECT_EQ(drawOnce(sprite), nullptr);
}

TEST_F(SpriteTest, InitWithFileReplacesTextureAndSizeOrEmptiesOnFailure) {
    Sprite* sprite = Sprite::create(picture("small.png", 10, 10));
    EXPECT_TRUE(sprite->initWithFile(picture("wide.png", 60, 20)));
    EXPECT_EQ(sprite->getContentSize(), Size(60.f, 20.f));
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 60);
    // A failed load does not keep the former picture: the 60 x 20 texture goes and the size
    // returns to zero, so false and an empty sprite always come together here.
    EXPECT_FALSE(sprite->initWithFile(env.writableDir() + "/gone.png"));
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0.f, 0.f));
}

TEST_F(SpriteTest, SizeIsInPointsUnderAContentScaleFactor) {
    env.director().setContentScaleFactor(2.f);
    Sprite* sprite = Sprite::create(picture("hd.png", 80, 40));
    EXPECT_EQ(sprite->getContentSize(), Size(40.f, 20.f));
    // The whole texture is still shown: uvs span 0..1.
    const auto* draw = drawOnce(sprite);
    ASSERT_NE(draw, nullptr);
    // The rectangle and the texture size have to be in the same unit. Dividing 40 points by 80
    // pixels would end u at 0.5 and show a quarter of the picture.
    expectNear(draw->vertices[2].uv, Vec2(1.f, 0.f), "top-right uv");
}

TEST_F(SpriteTest, DrawsTwoTrianglesOfTheQuadThroughTheWorldTransform) {
    Sprite* sprite = Sprite::create(picture("q.png", 40, 20));
    sprite->setPosition(100.f, 50.f);
    sprite->setColor({10, 20, 30});
    sprite->setOpacity(128);
    const auto* draw = drawOnce(sprite);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->texture, sprite->getTexture());
    ASSERT_EQ(draw->vertices.size(), 4u);
    // The two triangles share the diagonal from corner 0 to corner 2. The corners lie half the
    // size away from the position: 100 - 20 = 80 and 100 + 20 = 120 across, 50 - 10 = 40 and 50 +
    // 10 = 60 up.
    EXPECT_EQ(draw->indices, (std::vector<int>{0, 1, 2, 0, 2, 3}));
    // Bottom-left, bottom-right, top-right, top-left; texture origin is its top-left.
    const Vec2 positions[4] = {{80.f, 40.f}, {120.f, 40.f}, {120.f, 60.f}, {80.f, 60.f}};
    const Vec2 uvs[4] = {{0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}, {0.f, 0.f}};
    for (int i = 0; i < 4; ++i) {
        expectNear(draw->vertices[i].position, positions[i], "position");
        expectNear(draw->vertices[i].uv, uvs[i], "uv");
        // Red stays 10 at opacity 128, so the colour is passed on without being multiplied by
        // alpha; that would give 5.
        EXPECT_EQ(draw->vertices[i].color.r, 10);
        EXPECT_EQ(draw->vertices[i].color.b, 30);
        EXPECT_EQ(draw->vertices[i].color.a, 128);
    }
}

TEST_F(SpriteTest, RotationTurnsTheQuadClockwise) {
    Sprite* sprite = Sprite::create(picture("r.png", 40, 20));
    sprite->setPosition(100.f, 100.f);
    // With y up, a clockwise quarter turn takes an offset (x, y) to (y, -x). The bottom-left
    // offset (-20, -10) becomes (-10, 20), which is 90, 120 in the world, and the top-right (20,
    // 10) becomes (10, -20), which is 110, 80.
    sprite->setRotation(90.f);
    const auto* draw = drawOnce(sprite);
    ASSERT_NE(draw, nullptr);
    // Turned a quarter clockwise, the bottom-left corner goes to the top-left.
    expectNear(draw->vertices[0].position, Vec2(90.f, 120.f), "bottom-left corner");
    expectNear(draw->vertices[2].position, Vec2(110.f, 80.f), "top-right corner");
}

TEST_F(SpriteTest, TextureRectSelectsPartOfTheTextureAndSetsSize) {
    Sprite* sprite = Sprite::create(picture("sheet.png", 100, 50));
    sprite->setTextureRect(Rect(25.f, 10.f, 50.f, 20.f));
    EXPECT_EQ(sprite->getContentSize(), Size(50.f, 20.f));
    const auto* draw = drawOnce(sprite);
    ASSERT_NE(draw, nullptr);
    // The rectangle is measured from the texture's top-left. So u runs from 25 / 100 to 75 / 100,
    // and v from 10 / 50 = 0.2 at the top edge to 30 / 50 = 0.6 at the bottom edge.
    expectNear(draw->vertices[0].uv, Vec2(0.25f, 0.6f), "bottom-left uv");
    expectNear(draw->vertices[2].uv, Vec2(0.75f, 0.2f), "top-right uv");
}

TEST_F(SpriteTest, FlipsMirrorTheTextureCoordinates) {
    Sprite* sprite = Sprite::create(picture("f.png", 10, 10));
    sprite->setFlipX(true);
    const auto* flippedX = drawOnce(sprite);
    ASSERT_NE(flippedX, nullptr);
    // Without a flip this corner reads (0, 1). Flip x changes u and gives (1, 1); flip y changes v
    // and gives (0, 0). Flip x is switched off before the second draw so that each shows alone.
    expectNear(flippedX->vertices[0].uv, Vec2(1.f, 1.f), "flip x bottom-left");
    sprite->setFlipX(false);
    sprite->setFlipY(true);
    const auto* flippedY = drawOnce(sprite);
    ASSERT_NE(flippedY, nullptr);
    expectNear(flippedY->vertices[0].uv, Vec2(0.f, 0.f), "flip y bottom-left");
}

TEST_F(SpriteTest, RotatedFrameMapsTheQuadOntoTheTurnedAtlasArea) {
    // A 20 x 10 picture stored turned a quarter in the atlas, so its area there is 10 x 20.
    engine::Texture2D* atlas =
        env.director().getTextureCache()->addImage(picture("atlas.png", 40, 40));
    // The rectangle keeps the upright size of 20 x 10, and the flag tells the sprite to swap the
    // sides when it works out the area in the atlas.
    engine::SpriteFrame* frame = engine::SpriteFrame::create(atlas, Rect(0.f, 0.f, 20.f, 10.f),
                                                             true, Vec2(), Size(20.f, 10.f));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(sprite->getContentSize(), Size(20.f, 10.f));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    const auto* draw = drawOnce(sprite);
    ASSERT_NE(draw, nullptr);
    expectNear(draw->vertices[0].uv, Vec2(0.f, 0.f), "bottom-left at the area's top-left");
    // The area spans 10 / 40 = 0.25 in u and 20 / 40 = 0.5 in v. The picture's bottom edge runs
    // down the area's left side, so going from corner 0 to corner 1 changes v and leaves u.
    expectNear(draw->vertices[1].uv, Vec2(0.f, 0.5f), "bottom-right at the area's bottom-left");
    expectNear(draw->vertices[2].uv, Vec2(0.25f, 0.5f), "top-right at the area's bottom-right");
}

TEST_F(SpriteTest, NothingIsDrawnWithoutBackendOrTexture) {
    Sprite* textured = Sprite::create(picture("t.png", 4, 4));
    // This sprite has a texture, so the missing backend is the one reason not to draw; the last
    // line tests the opposite pair.
    textured->draw({nullptr, textured->nodeToWorldTransform()});
    EXPECT_TRUE(backend.draws.empty());
    EXPECT_EQ(drawOnce(Sprite::create()), nullptr);
}

TEST_F(SpriteTest, UnknownFrameNameGivesAnEmptySprite) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("no_such_frame.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0.f, 0.f));
    EXPECT_TRUE(env.log().contains("no_such_frame.png"));
}

TEST_F(SpriteTest, SpriteKeepsItsTextureAliveAfterTheCacheLetsGo) {
    Sprite* sprite = Sprite::create(picture("kept.png", 6, 6));
    // The holder carries the sprite through the drain. With the cache emptied and the pool
    // drained, the sprite's own reference is what keeps the texture.
    engine::RefPtr<Sprite> holder(sprite);
    env.director().getTextureCache()->removeAllTextures();
    engine::AutoreleasePool::instance().drain();
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 6);
    EXPECT_NE(drawOnce(sprite), nullptr);
}
