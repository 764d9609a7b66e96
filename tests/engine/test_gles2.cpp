// The OpenGL ES 2.0 backend on Mesa through EGL with no display. EGL that cannot give a context
// fails these tests: CI has Mesa, so a missing context is a fault, not a reason to skip.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <png.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/engine_test_env.h"
#include "common/png_file.h"
#include "engine/engine.h"
#include "gles2/headless_gles2_backend.h"

using engine::Color4B;
using testing_env::EngineTestEnv;

namespace {

const Color4B kBlack{0, 0, 0, 255};
const Color4B kRed{255, 0, 0, 255};
const Color4B kBlue{0, 0, 255, 255};

// A saved frame's pixels, addressed in GL points (origin bottom-left).
struct SavedFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top first, as the PNG holds them

    static SavedFrame read(const std::string& path) {
        SavedFrame frame;
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&png, path.c_str()))
            return frame;
        png.format = PNG_FORMAT_RGBA;
        frame.rgba.resize(PNG_IMAGE_SIZE(png));
        if (!png_image_finish_read(&png, nullptr, frame.rgba.data(), 0, nullptr))
            return {};
        frame.width = static_cast<int>(png.width);
        frame.height = static_cast<int>(png.height);
        return frame;
    }
    Color4B at(int glX, int glY) const {
        const std::size_t offset = (static_cast<std::size_t>(height - 1 - glY) * width + glX) * 4;
        return {rgba[offset], rgba[offset + 1], rgba[offset + 2], rgba[offset + 3]};
    }
};

std::string logText(const engine::CaptureLogSink& log) {
    std::string text;
    for (const std::string& line : log.lines())
        text += line + "\n";
    return text;
}

void expectColour(const Color4B& actual, const Color4B& expected, const std::string& where) {
    // Blending in 8 bits rounds by a level at most.
    EXPECT_NEAR(actual.r, expected.r, 1) << where;
    EXPECT_NEAR(actual.g, expected.g, 1) << where;
    EXPECT_NEAR(actual.b, expected.b, 1) << where;
    EXPECT_EQ(actual.a, expected.a) << where;
}

// The director with a headless gles2 backend of 200 x 100 points.
class Gles2Test : public ::testing::Test {
  protected:
    static EngineTestEnv::Options options() {
        EngineTestEnv::Options o;
        o.windowSize = {200.f, 100.f};
        o.backend = "gles2-headless";
        return o;
    }
    Gles2Test() : env(options()) {
        backend = dynamic_cast<engine::HeadlessGles2Backend*>(env.director().getBackend());
    }
    void SetUp() override {
        ASSERT_NE(backend, nullptr)
            << "no OpenGL ES 2.0 context through EGL: " << logText(env.log());
    }
    std::string picture(const std::string& name, int w, int h, Color4B colour) {
        return testing_env::writeSolidPng(env.writableDir() + "/" + name, w, h, colour);
    }
    engine::Sprite* spriteAt(engine::Texture2D* texture, float x, float y) {
        auto* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setPosition(x, y);
        return sprite;
    }
    // Draws the node over black, checks the frame raised no GL error, and reads it back.
    SavedFrame frameOf(engine::Node* node) {
        backend->beginFrame(kBlack);
        node->visit({backend, engine::AffineTransform::identity()});
        backend->endFrame();
        EXPECT_EQ(backend->glErrorCount(), 0) << logText(env.log());
        const std::string png = env.writableDir() + "/frame-" + std::to_string(++frames) + ".png";
        EXPECT_TRUE(backend->saveFrame(png)) << logText(env.log());
        return SavedFrame::read(png);
    }

    EngineTestEnv env;
    engine::HeadlessGles2Backend* backend = nullptr;
    int frames = 0;
};

// Straight alpha as the SDL renderers blend (colour over, alpha toward opaque), the picture
// upright (GL's bottom row is the PNG's last), and untextured triangles in their colour.
TEST_F(Gles2Test, BlendsStraightAlphaAndSavesTheFrameUpright) {
    auto* root = engine::Node::create();
    auto* red = engine::Director::getInstance()->getTextureCache()->addImage(
        picture("red.png", 20, 20, kRed));
    root->addChild(spriteAt(red, 10.f, 10.f));  // bottom-left corner
    auto* halfBlue = engine::Sprite::createWithTexture(red);
    halfBlue->setColor({0, 0, 255});
    halfBlue->setOpacity(128);
    halfBlue->setPosition(100.f, 50.f);
    root->addChild(halfBlue);

    const SavedFrame frame = frameOf(root);
    ASSERT_EQ(frame.width, 200);
    ASSERT_EQ(frame.height, 100);
    expectColour(frame.at(2, 2), kRed, "the red sprite at the bottom-left");
    expectColour(frame.at(2, 97), kBlack, "the top-left stays clear");
    // Red texels tinted blue give black: the colour multiplies the texel. Alpha 128 over black.
    expectColour(frame.at(100, 50), kBlack, "a blue-tinted red texel");
    auto* white = engine::LayerColor::create({255, 255, 255, 128});
    white->setContentSize({50.f, 50.f});
    const SavedFrame layered = frameOf(white);
    expectColour(layered.at(10, 10), {128, 128, 128, 255}, "half white over black");
    expectColour(layered.at(60, 60), kBlack, "beside the layer");
}

// Drawing on demand (headless scripts) a frame is only recorded: nothing reaches GL until a save,
// which draws the last frame exactly.
TEST_F(Gles2Test, OnDemandTheSaveDrawsTheLastFrameOnly) {
    backend->setDrawOnDemand(true);
    auto* cache = engine::Director::getInstance()->getTextureCache();
    auto* earlier = engine::Node::create();
    earlier->addChild(spriteAt(cache->addImage(picture("red.png", 20, 20, kRed)), 50.f, 50.f));
    backend->beginFrame(kBlack);
    earlier->visit({backend, engine::AffineTransform::identity()});
    backend->endFrame();
    auto* last = engine::Node::create();
    last->addChild(spriteAt(cache->addImage(picture("blue.png", 20, 20, kBlue)), 150.f, 50.f));
    backend->beginFrame(kRed);
    last->visit({backend, engine::AffineTransform::identity()});
    backend->endFrame();
    EXPECT_EQ(backend->drawCallsLastFrame(), 0) << "no frame was drawn before the save";
    const std::string png = env.writableDir() + "/on-demand.png";
    ASSERT_TRUE(backend->saveFrame(png)) << logText(env.log());
    EXPECT_EQ(backend->glErrorCount(), 0) << logText(env.log());
    EXPECT_GT(backend->drawCallsLastFrame(), 0);
    const SavedFrame frame = SavedFrame::read(png);
    expectColour(frame.at(150, 50), kBlue, "the last frame's sprite");
    expectColour(frame.at(50, 50), kRed, "the last frame's clear, not the earlier sprite");
}

struct BatchCase {
    const char* name;
    // One letter per drawTriangles call: a and b small pictures (they share an atlas page),
    // L and M pictures too large for the atlas (textures of their own), '-' untextured.
    std::string textures;
    int drawCalls;
};

class Gles2Batching : public Gles2Test, public testing::WithParamInterface<BatchCase> {};

// Consecutive triangles of one GL texture go out as one draw call: small pictures and
// untextured triangles share the atlas's page, large pictures break the run.
TEST_P(Gles2Batching, OneDrawCallPerRunOfOneTexture) {
    auto* cache = engine::Director::getInstance()->getTextureCache();
    const std::map<char, engine::Texture2D*> pictures = {
        {'a', cache->addImage(picture("a.png", 8, 8, kRed))},
        {'b', cache->addImage(picture("b.png", 8, 8, kBlue))},
        {'L', cache->addImage(picture("l.png", 600, 8, kRed))},
        {'M', cache->addImage(picture("m.png", 8, 600, kBlue))}};
    auto* root = engine::Node::create();
    float x = 10.f;
    for (char letter : GetParam().textures) {
        if (letter == '-') {
            auto* layer = engine::LayerColor::create({0, 255, 0, 255});
            layer->setContentSize({4.f, 4.f});
            layer->setPosition(x, 60.f);
            root->addChild(layer);
        } else {
            root->addChild(spriteAt(pictures.at(letter), x, 20.f));
        }
        x += 9.f;
    }
    frameOf(root);
    EXPECT_EQ(backend->drawCallsLastFrame(), GetParam().drawCalls);
    EXPECT_EQ(backend->atlasPageCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Gles2Batching,
    testing::Values(BatchCase{"nothing", "", 0}, BatchCase{"one_sprite", "a", 1},
                    BatchCase{"twenty_of_one_texture", std::string(20, 'a'), 1},
                    BatchCase{"small_pictures_share_a_page", "abab", 1},
                    BatchCase{"untextured_with_small_pictures", "a-b-", 1},
                    BatchCase{"large_pictures_alternating", "LMLM", 4},
                    BatchCase{"a_large_picture_between", "aaLbb", 3},
                    BatchCase{"two_runs_of_large_pictures", "LLLMMM", 2}),
    [](const testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

// Atlased pictures show their own texels only, drawn at any size: the border repeating their
// edge keeps nearest sampling off their neighbours on the page.
TEST_F(Gles2Test, AtlasedPicturesDoNotBleedIntoEachOther) {
    auto* cache = engine::Director::getInstance()->getTextureCache();
    engine::Texture2D* red = cache->addImage(picture("red.png", 3, 3, kRed));
    engine::Texture2D* blue = cache->addImage(picture("blue.png", 3, 3, kBlue));
    auto* root = engine::Node::create();
    for (auto [texture, x] : {std::pair{red, 40.f}, std::pair{blue, 120.f}}) {
        auto* sprite = spriteAt(texture, x, 50.f);
        sprite->setScale(23.7f);  // 71 pixels, every pixel sampling near a texel edge
        sprite->setRotation(10.f);
        root->addChild(sprite);
    }
    const SavedFrame frame = frameOf(root);
    int redPixels = 0, bluePixels = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const Color4B p = frame.at(x, y);
            const bool isRed = p.r == 255 && p.g == 0 && p.b == 0;
            const bool isBlue = p.r == 0 && p.g == 0 && p.b == 255;
            const bool isBlack = p.r == 0 && p.g == 0 && p.b == 0;
            ASSERT_TRUE(isRed || isBlue || isBlack) << x << "," << y;
            redPixels += isRed && x < 100;
            bluePixels += isBlue && x >= 100;
        }
    EXPECT_GT(redPixels, 3000);
    EXPECT_GT(bluePixels, 3000);
}

// Triangles given without indices are drawn in order; a corner index outside the vertices
// draws nothing instead of reading past them.
TEST_F(Gles2Test, DrawsUnindexedTrianglesAndRefusesBadIndices) {
    const engine::Vertex corners[3] = {{{0.f, 0.f}, {0.f, 0.f}, kRed},
                                       {{40.f, 0.f}, {0.f, 0.f}, kRed},
                                       {{0.f, 40.f}, {0.f, 0.f}, kRed}};
    const int bad[3] = {0, 1, 3};
    backend->beginFrame(kBlack);
    backend->drawTriangles(nullptr, corners, 3, nullptr, 0);
    backend->drawTriangles(nullptr, corners, 3, bad, 3);
    backend->endFrame();
    EXPECT_EQ(backend->drawCallsLastFrame(), 1);
    EXPECT_EQ(backend->glErrorCount(), 0);
    const std::string png = env.writableDir() + "/triangle.png";
    ASSERT_TRUE(backend->saveFrame(png));
    const SavedFrame frame = SavedFrame::read(png);
    expectColour(frame.at(5, 5), kRed, "inside the triangle");
    expectColour(frame.at(35, 35), kBlack, "beyond its long edge");
}

// The phone's surface goes and comes back: the old names died with the old context. The same
// frame is drawn again, pictures read again from their files and text made again from the
// pixels the label keeps, with as many live textures as before and no GL error. A texture of
// the lost context that is released afterwards deletes nothing of the new one.
TEST_F(Gles2Test, AContextCreatedAgainDrawsTheSameFrame) {
    auto* cache = engine::Director::getInstance()->getTextureCache();
    auto* root = engine::Node::create();
    root->addChild(spriteAt(cache->addImage(picture("red.png", 30, 30, kRed)), 30.f, 30.f));
    root->addChild(spriteAt(cache->addImage(picture("blue.png", 30, 30, kBlue)), 80.f, 30.f));
    auto* label = engine::Label::create("Ward 3", "DejaVuSans", 20.f);
    label->setPosition(140.f, 70.f);
    root->addChild(label);
    engine::RefPtr<engine::Texture2D> released(
        engine::Texture2D::createWithImage(engine::Image::load(picture("x.png", 4, 4, kBlue))));
    backend->beginFrame(kBlack);
    backend->drawTriangles(released.get(), nullptr, 0, nullptr, 0);  // nothing: no vertices
    backend->endFrame();
    auto* releasedSprite = spriteAt(released.get(), 180.f, 10.f);
    root->addChild(releasedSprite);

    const SavedFrame before = frameOf(root);
    const std::size_t texturesBefore = backend->liveTextureCount();
    ASSERT_EQ(texturesBefore, 4u);

    ASSERT_TRUE(backend->recreateContext()) << logText(env.log());
    cache->reloadAllTextures();
    root->removeChild(releasedSprite);
    released = nullptr;  // its handle is of the lost context: nothing to delete
    const SavedFrame after = frameOf(root);

    EXPECT_EQ(backend->liveTextureCount(), texturesBefore - 1);
    ASSERT_EQ(after.rgba.size(), before.rgba.size());
    // The released sprite's corner aside, the frames are the same to the byte.
    std::size_t differing = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < 170; ++x) {
            const Color4B p = before.at(x, y), q = after.at(x, y);
            differing += p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a;
        }
    EXPECT_EQ(differing, 0u);
    expectColour(after.at(30, 30), kRed, "a picture read again from its file");
    expectColour(after.at(80, 30), kBlue, "the next one");
    EXPECT_EQ(backend->glErrorCount(), 0) << logText(env.log());
}

// With checks on (the headless backend's default), an error raised in a frame is counted and
// logged, and the frame drawn after it is not saved as if it were good.
TEST_F(Gles2Test, AGlErrorInAFrameIsCountedAndTheFrameIsNotSaved) {
    backend->beginFrame(kBlack);
    glEnable(0x7fff);  // no such capability: GL_INVALID_ENUM
    backend->endFrame();
    EXPECT_EQ(backend->glErrorCount(), 1);
    EXPECT_TRUE(env.log().contains("GL error 0x0500")) << logText(env.log());
    EXPECT_FALSE(backend->saveFrame(env.writableDir() + "/bad.png"));
}

}  // namespace

// The frame fitted whole into the surface, its shape kept, centred; whole pixels.
TEST(SurfaceViewport, FitsTheFrameIntoTheSurfaceKeepingItsShape) {
    struct Case {
        const char* what;
        engine::Size frame, surface;
        engine::Rect expected;
    };
    const Case cases[] = {
        {"the same size fills it", {1280, 800}, {1280, 800}, {0, 0, 1280, 800}},
        {"half the size, same shape", {1280, 800}, {640, 400}, {0, 0, 640, 400}},
        {"a wider surface: bars left and right", {1024, 768}, {1280, 768}, {128, 0, 1024, 768}},
        {"a taller surface: bars above and below", {1280, 800}, {800, 1280}, {0, 390, 800, 500}},
        {"an odd bar width rounds down on the left", {100, 100}, {301, 100}, {100, 0, 100, 100}},
        {"an empty frame gives the whole surface", {0, 0}, {640, 480}, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        const engine::Rect got = engine::surfaceViewport(c.frame, c.surface);
        EXPECT_EQ(got.origin.x, c.expected.origin.x) << c.what;
        EXPECT_EQ(got.origin.y, c.expected.origin.y) << c.what;
        EXPECT_EQ(got.size.width, c.expected.size.width) << c.what;
        EXPECT_EQ(got.size.height, c.expected.size.height) << c.what;
    }
}

// A phone's view that became wider than the frame: the game's picture is drawn in the middle at
// its own shape, the bars in the clear colour, and the whole surface is read back.
TEST(Gles2Surface, AWiderSurfaceShowsTheFrameCentredBetweenBars) {
    std::string error;
    auto context = engine::EglHeadlessContext::create(300, 100, error);
    ASSERT_NE(context, nullptr) << error;
    engine::Gles2RenderBackend backend;
    backend.setErrorChecks(true);
    ASSERT_TRUE(backend.init({100.f, 100.f}, 1.f, "surface"));
    backend.resizeSurface({300.f, 100.f});
    backend.resizeSurface({0.f, 100.f});  // refused: the surface keeps 300 x 100
    EXPECT_EQ(backend.surfaceWide(), 300);

    // The whole frame in red.
    const engine::Vertex corners[] = {{{0.f, 0.f}, {0.f, 0.f}, kRed},
                                      {{100.f, 0.f}, {1.f, 0.f}, kRed},
                                      {{100.f, 100.f}, {1.f, 1.f}, kRed},
                                      {{0.f, 100.f}, {0.f, 1.f}, kRed}};
    const int indices[] = {0, 1, 2, 0, 2, 3};
    backend.beginFrame(kBlue);
    backend.drawTriangles(nullptr, corners, 4, indices, 6);
    backend.endFrame();
    EXPECT_EQ(backend.glErrorCount(), 0);
    const std::string png = testing::TempDir() + "/gles2-wider-surface.png";
    ASSERT_TRUE(backend.saveFrame(png));
    const SavedFrame frame = SavedFrame::read(png);
    ASSERT_EQ(frame.width, 300);
    ASSERT_EQ(frame.height, 100);
    const std::pair<int, Color4B> columns[] = {{0, kBlue},  {99, kBlue},  {100, kRed}, {150, kRed},
                                               {199, kRed}, {200, kBlue}, {299, kBlue}};
    for (const auto& [x, colour] : columns)
        for (int y : {0, 50, 99})
            expectColour(frame.at(x, y), colour,
                         "x " + std::to_string(x) + " y " + std::to_string(y));
}
