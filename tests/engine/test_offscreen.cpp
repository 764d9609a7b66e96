/*
 * Draws small node trees through the render backends, saves frames as PNG files and checks the
 * pixels read back. Frame loads such a file and turns its rows over, so tests can use the same
 * bottom-left coordinates as the nodes; expectColour compares single pixels with a small
 * tolerance. Part of the tests use a bare offscreen backend, driven by beginFrame, visit and
 * endFrame, and others go through the director and its texture cache. The window backend tests
 * push SDL events into the queue and compare a text log of what the backend reports.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "common/engine_test_env.h"
#include "common/png_file.h"
#include "engine/engine.h"

using engine::Color4B;
using engine::RenderBackend;
using engine::Vec2;
using testing_env::EngineTestEnv;
using testing_env::writeSolidPng;

namespace {

// A saved frame read back, with pixels addressed in GL points (origin bottom-left).
class Frame {
  public:
    // The loaded surface can have another pixel layout, so it is converted to bytes in the order
    // red, green, blue, alpha. The loaded one is freed at once and only the converted copy is
    // owned. If loading fails the pointer stays null.
    explicit Frame(const std::string& png) {
        SDL_Surface* loaded = IMG_Load(png.c_str());
        if (loaded) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Frame() {
        if (surface_)
            SDL_FreeSurface(surface_);
    }
    // To be checked first where loading may fail: width, height and at read through the surface
    // pointer without a test.
    bool valid() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    Color4B at(int glX, int glY) const {
        // Row 0 of the surface is the top one. In a frame 100 high, glY 20 is therefore row 100 -
        // 1 - 20 = 79.
        const int row = surface_->h - 1 - glY;
        // Rows are pitch bytes apart, which may be more than four times the width because of
        // padding.
        const auto* p =
            static_cast<const std::uint8_t*>(surface_->pixels) + row * surface_->pitch + glX * 4;
        return {p[0], p[1], p[2], p[3]};
    }

  private:
    SDL_Surface* surface_ = nullptr;
};

// Alpha is not compared; the tolerance of 2 leaves room for rounding when colours are blended.
void expectColour(const Color4B& actual, const Color4B& expected, const char* where,
                  int tolerance = 2) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

const Color4B kBlack{0, 0, 0, 255};
const Color4B kRed{255, 0, 0, 255};

// An offscreen backend of 200 x 100 points drawing one node tree per frame.
class OffscreenTest : public ::testing::Test {
  protected:
    // A constructor cannot use the fatal ASSERT macros, so the outcome is kept in ok and each test
    // asserts it first. A null backend is not initialised and leaves ok false.
    OffscreenTest() : backend(engine::createRenderBackend("offscreen")) {
        ok = backend && backend->init({200.f, 100.f}, 1.f, "test");
    }
    // Drops the backend while the environment is still alive.
    ~OffscreenTest() override { backend.reset(); }
    std::string picture(const std::string& name, int w, int h, Color4B colour) {
        return writeSolidPng(env.writableDir() + "/" + name, w, h, colour);
    }
    // Draws the node over black and reads the frame back.
    std::unique_ptr<Frame> frameOf(engine::Node* node) {
        // The order is fixed: the frame is opened and cleared, the tree draws into it, and it is
        // closed before it can be saved.
        backend->beginFrame(kBlack);
        node->visit({backend.get(), engine::AffineTransform::identity()});
        backend->endFrame();
        // The same file is overwritten on each call. That does no harm, because Frame has read the
        // pixels into memory before the next call.
        const std::string png = env.writableDir() + "/frame.png";
        EXPECT_TRUE(backend->saveFrame(png));
        return std::make_unique<Frame>(png);
    }
    EngineTestEnv env;
    std::unique_ptr<RenderBackend> backend;
    bool ok = false;
};

}  // namespace

TEST(RenderBackendFactory, KnowsTheThreeBackendsByName) {
    // Each name is paired with whether its backend is interactive; only the window backend is.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"null", false}, {"offscreen", false}, {"sdl", true}};
    for (const auto& [name, interactive] : cases) {
        auto backend = engine::createRenderBackend(name);
        ASSERT_NE(backend, nullptr) << name;
        EXPECT_EQ(backend->name(), name);
        EXPECT_EQ(backend->isInteractive(), interactive) << name;
    }
    // A name that is not known, like an empty one, gives a null pointer, so callers have to test
    // the result.
    EXPECT_EQ(engine::createRenderBackend("vulkan"), nullptr);
    EXPECT_EQ(engine::createRenderBackend(""), nullptr);
}

TEST(RenderBackendFactory, NullBackendKeepsNoPixels) {
    EngineTestEnv env;
    auto backend = engine::createRenderBackend("null");
    ASSERT_TRUE(backend->init({100.f, 100.f}, 1.f, "t"));
    EXPECT_EQ(backend->createTextureHandle(engine::Image{}), nullptr);
    EXPECT_FALSE(backend->saveFrame(env.writableDir() + "/none.png"));
}

TEST_F(OffscreenTest, SavesAFrameOfTheWindowsPixelSize) {
    ASSERT_TRUE(ok);
    auto frame = frameOf(engine::Node::create());
    ASSERT_TRUE(frame->valid());
    EXPECT_EQ(frame->width(), 200);
    EXPECT_EQ(frame->height(), 100);
    expectColour(frame->at(10, 10), kBlack, "cleared");

    // The size is given in points and the second argument is the scale to pixels: 200 x 100 at 2
    // makes a picture of 400 x 200.
    auto doubled = engine::createRenderBackend("offscreen");
    ASSERT_TRUE(doubled->init({200.f, 100.f}, 2.f, "hd"));
    doubled->beginFrame(kRed);
    doubled->endFrame();
    const std::string png = env.writableDir() + "/hd.png";
    ASSERT_TRUE(doubled->saveFrame(png));
    Frame hd(png);
    EXPECT_EQ(hd.width(), 400);
    EXPECT_EQ(hd.height(), 200);
}

TEST_F(OffscreenTest, SpriteLandsWhereItsGlPositionSaysWithYUp) {
    ASSERT_TRUE(ok);
    // A 40 x 20 red sprite centred at (50, 20): near the bottom-left of the window.
    auto* sprite = engine::Sprite::create(picture("red.png", 40, 20, kRed));
    // The sprite covers x 30 to 70 and y 10 to 30. The probes lie just inside or clearly outside,
    // away from the edges.
    sprite->setPosition(50.f, 20.f);
    auto frame = frameOf(sprite);
    ASSERT_TRUE(frame->valid());
    expectColour(frame->at(50, 20), kRed, "centre");
    expectColour(frame->at(32, 12), kRed, "inside, near the bottom-left corner");
    // A backend that forgot to turn y over would draw the sprite at 100 - 20 = 80, exactly here.
    expectColour(frame->at(50, 80), kBlack, "mirrored place at the top stays clear");
    expectColour(frame->at(75, 20), kBlack, "right of the sprite");
    expectColour(frame->at(50, 35), kBlack, "above the sprite");
}

TEST_F(OffscreenTest, OpacityColourAndRotationShowInThePixels) {
    ASSERT_TRUE(ok);
    auto* white = engine::Sprite::create(picture("white.png", 60, 10, {255, 255, 255, 255}));
    white->setPosition(100.f, 50.f);
    // The turned sprite covers x 95 to 105 and y 20 to 80, so (100, 75) is inside only because of
    // the turn, and (125, 50) would be inside only without it.
    white->setRotation(90.f);  // now 10 wide and 60 high
    white->setColor({0, 255, 0});
    white->setOpacity(128);
    auto frame = frameOf(white);
    ASSERT_TRUE(frame->valid());
    // White tinted green is (0, 255, 0), and an opacity of 128 out of 255 over black leaves 128.
    expectColour(frame->at(100, 75), {0, 128, 0, 255}, "half-transparent green, turned upright", 3);
    expectColour(frame->at(125, 50), kBlack, "the unturned extent stays clear");
}

TEST_F(OffscreenTest, RadialProgressFillsOnlyTheSweptQuarter) {
    ASSERT_TRUE(ok);
    auto* timer =
        engine::ProgressTimer::create(engine::Sprite::create(picture("clock.png", 80, 80, kRed)));
    timer->setPosition(100.f, 50.f);  // spans (60..140, 10..90)
    timer->setType(engine::ProgressTimer::Type::Radial);
    // 25 percent is a quarter turn, swept clockwise from the top, so only the part right of and
    // above the centre (100, 50) is filled. Each probe sits 20 points from the centre on both
    // axes.
    timer->setPercentage(25.f);
    auto frame = frameOf(timer);
    ASSERT_TRUE(frame->valid());
    expectColour(frame->at(120, 70), kRed, "top-right quarter");
    expectColour(frame->at(80, 70), kBlack, "top-left quarter");
    expectColour(frame->at(120, 30), kBlack, "bottom-right quarter");
}

TEST_F(OffscreenTest, LabelTextIsDrawn) {
    ASSERT_TRUE(ok);
    auto* label = engine::Label::create("MMMM", "Arial", 40.f);
    label->setPosition(100.f, 50.f);
    auto frame = frameOf(label);
    ASSERT_TRUE(frame->valid());
    // Counts pixels brighter than half. The limit of 100 is far below what four wide letters of
    // size 40 cover, so the test does not depend on exact glyph shapes.
    int lit = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            lit += frame->at(x, y).r > 128 ? 1 : 0;
    EXPECT_GT(lit, 100);
    EXPECT_EQ(frame->at(5, 5).r, 0) << "far from the text";
}

TEST_F(OffscreenTest, TexturesDrawAgainAfterTheContextIsReloaded) {
    ASSERT_TRUE(ok);
    auto* sprite = engine::Sprite::create(picture("red.png", 40, 20, kRed));
    sprite->setPosition(100.f, 50.f);
    // The first drawing makes the backend take the texture, so the reload has something to
    // replace.
    frameOf(sprite);
    env.director().getTextureCache()->reloadAllTextures();
    auto frame = frameOf(sprite);
    ASSERT_TRUE(frame->valid());
    expectColour(frame->at(100, 50), kRed, "drawn with a re-made texture");
}

// Drawn on demand, a saved frame is the last frame drawn, to the pixel, even when the scene
// changed after it (a touch between frames) and textures went away since.
TEST_F(OffscreenTest, OnDemandTheSavedFrameIsExactlyTheLastFrameDrawn) {
    ASSERT_TRUE(ok);
    // This one draws at once and serves as the reference for the postponed drawing.
    auto eager = engine::createRenderBackend("offscreen");
    ASSERT_TRUE(eager->init({200.f, 100.f}, 1.f, "eager"));
    backend->setDrawOnDemand(true);
    // The tree is drawn many times and changed in between, so the test holds its own reference to
    // the root.
    engine::RefPtr<engine::Node> root(engine::Node::create());
    auto* red = engine::Sprite::create(picture("white.png", 40, 20, {255, 255, 255, 255}));
    red->setColor({255, 0, 0});
    red->setPosition(50.f, 20.f);
    // A slanted, half-transparent sprite gives blended pixels at its edges, so small differences
    // between the two ways of drawing would show.
    red->setRotation(30.f);
    red->setOpacity(128);
    root->addChild(red);
    auto* label = engine::Label::create("Bag", "Arial", 18);
    label->setPosition(150.f, 70.f);
    root->addChild(label);

    auto drawBoth = [&] {
        // Both backends get the same tree in the same state, so a difference between the saved
        // frames can only come from how they draw.
        for (RenderBackend* target : {backend.get(), eager.get()}) {
            target->beginFrame(kBlack);
            root->visit({target, engine::AffineTransform::identity()});
            target->endFrame();
        }
    };
    auto savedBytes = [&](RenderBackend* from, const std::string& name) {
        const std::string png = env.writableDir() + "/" + name;
        EXPECT_TRUE(from->saveFrame(png));
        Frame frame(png);
        std::vector<Color4B> pixels;
        // An unreadable file gives an empty list, because the validity test comes before the
        // height is read.
        for (int y = 0; frame.valid() && y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                pixels.push_back(frame.at(x, y));
        return pixels;
    };
    auto same = [](const std::vector<Color4B>& a, const std::vector<Color4B>& b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](const Color4B& p, const Color4B& q) {
                   // Alpha counts here and there is no tolerance, unlike in expectColour.
                   return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
               });
    };

    // Two frames are drawn with the sprite in different places, so the saved frame must hold the
    // second one only.
    drawBoth();
    red->setPosition(120.f, 60.f);
    drawBoth();
    // Changed after the last frame: neither saved frame shows it.
    red->setColor({0, 255, 0});
    label->setString("Changed");
    // Saving is what makes the postponed frame get drawn. It has to use the state recorded at
    // drawing time, since the nodes have changed by now.
    const std::vector<Color4B> onDemand = savedBytes(backend.get(), "demand.png");
    // Two empty lists would count as equal, so the comparison below needs at least one pixel.
    ASSERT_FALSE(onDemand.empty());
    EXPECT_TRUE(same(onDemand, savedBytes(eager.get(), "eager.png")));
    // White tinted red at opacity 128 over black gives 128 in the red channel.
    expectColour(Frame(env.writableDir() + "/demand.png").at(120, 60), {128, 0, 0, 255},
                 "the moved sprite, still half-transparent red", 3);

    // Back to drawing at once: the next frame shows the change.
    red->setPosition(20.f, 80.f);
    red->setOpacity(255);
    red->setRotation(0.f);
    backend->setDrawOnDemand(false);
    drawBoth();
    EXPECT_TRUE(same(savedBytes(backend.get(), "a.png"), savedBytes(eager.get(), "b.png")));
    // The green set after the earlier frames appears now, at full strength since the opacity is
    // back at 255.
    expectColour(Frame(env.writableDir() + "/a.png").at(20, 80), {0, 255, 0, 255}, "green now");
}

// A picture read from a file is held once: by the backend once it has drawn it. After a lost
// graphics context it is read from the file again; rendered text keeps its pixels. Drawing on
// demand takes nothing from the textures until a frame is asked for.
TEST(OffscreenDirector, FilePicturesGiveTheirPixelsToTheBackendAndAreReadAgainAfterALostContext) {
    EngineTestEnv::Options options;
    options.windowSize = {100.f, 100.f};
    options.backend = "offscreen";
    EngineTestEnv env(options);
    engine::Director& director = env.director();
    const std::string file = writeSolidPng(env.writableDir() + "/pic.png", 30, 30, kRed);
    auto* scene = engine::Scene::create();
    auto* sprite = engine::Sprite::create(file);
    sprite->setPosition(50.f, 50.f);
    scene->addChild(sprite);
    auto* label = engine::Label::create("Bag", "Arial", 12);
    label->setPosition(50.f, 10.f);
    scene->addChild(label);
    director.runWithScene(scene);
    engine::Texture2D* picture = sprite->getTexture();
    ASSERT_NE(picture, nullptr);
    // 30 x 30 pixels of four bytes each make 3600 bytes.
    const std::size_t bytes = 30u * 30u * 4u;

    // Set before the first frame runs; otherwise that frame would already hand the pixels over to
    // the backend.
    director.getBackend()->setDrawOnDemand(true);
    env.runFrames(3);
    EXPECT_EQ(picture->getImage().rgba.size(), bytes) << "nothing drawn yet, pixels kept";
    const std::string shot = env.writableDir() + "/shot.png";
    // The request for a frame starts the postponed drawing, and with it the backend takes the
    // picture's pixels.
    ASSERT_TRUE(director.saveFrame(shot));
    expectColour(Frame(shot).at(50, 50), kRed, "drawn when asked for");
    EXPECT_TRUE(picture->getImage().rgba.empty()) << "the backend holds the picture now";
    // The size is kept apart from the pixels, so layout still works after they are gone.
    EXPECT_EQ(picture->getPixelsWide(), 30);
    // Rendered text cannot be read again after a lost context, so its pixels have to stay.
    EXPECT_FALSE(label->getTexture()->getImage().rgba.empty()) << "text has no file";

    // The context is lost; the file now holds another colour of the same size, which shows
    // that the picture really was read again.
    const Color4B green{0, 255, 0, 255};
    writeSolidPng(file, 30, 30, green);
    director.getTextureCache()->reloadAllTextures();
    director.getBackend()->setDrawOnDemand(false);
    // The picture's own pixels were given away, so this frame can draw the sprite only after
    // fetching them from the changed file.
    env.runFrames(1);
    ASSERT_TRUE(director.saveFrame(shot));
    expectColour(Frame(shot).at(50, 50), green, "read from the file again");

    // A file that changed its size is refused, logged, and the sprite is not drawn.
    writeSolidPng(file, 10, 10, green);
    director.getTextureCache()->reloadAllTextures();
    env.runFrames(1);
    ASSERT_TRUE(director.saveFrame(shot));
    // The cleared colour shows at the sprite's centre, so neither the old picture nor the smaller
    // new one was drawn.
    expectColour(Frame(shot).at(50, 50), kBlack, "not drawn");
    EXPECT_TRUE(env.log().contains("pic.png"));
}

// Float arithmetic leaves a quad a hair off whole pixels or right angles (63.99999 px wide,
// turned 90.00001 degrees); drawn as such it would be resampled, dropping or blending a column of
// a one-pixel checkerboard. Drawn as the whole pixels and right angles it is, every pixel stays
// pure and alternates with its neighbours.
TEST_F(OffscreenTest, QuadsAHairOffWholePixelsAndRightAnglesAreCopiedPixelForPixel) {
    ASSERT_TRUE(ok);
    constexpr int kSide = 64;
    engine::Image board;
    board.width = board.height = kSide;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Pixels with an odd coordinate sum are red and the others blue, so direct neighbours
            // differ along both axes. A dropped or blended column then breaks the pattern visibly.
            const bool odd = (x + y) % 2 != 0;
            board.rgba.insert(board.rgba.end(), {static_cast<std::uint8_t>(odd ? 255 : 0), 0,
                                                 static_cast<std::uint8_t>(odd ? 0 : 255), 255});
        }
    // Held by the test, because one texture serves the sprites of all three cases.
    engine::RefPtr<engine::Texture2D> texture(engine::Texture2D::createWithImage(board));
    struct Case {
        const char* name;
        float scale, degrees;
    };
    for (const Case& c :
         {Case{"a hair small", 0.9999999f, 0.f}, Case{"turned a quarter", 1.f, 90.f},
          Case{"a hair small and turned", 1.0000001f, 270.f}}) {
        auto* sprite = engine::Sprite::createWithTexture(texture.get());
        sprite->setPosition(100.f, 50.f);
        sprite->setScale(c.scale);
        sprite->setRotation(c.degrees);
        auto frame = frameOf(sprite);
        ASSERT_TRUE(frame->valid());
        int impure = 0, repeated = 0;
        // The board is 64 wide and centred at (100, 50), so it covers x from 100 - 32 = 68 and y
        // from 50 - 32 = 18. The loops visit exactly those pixels.
        for (int y = 18; y < 18 + kSide; ++y)
            for (int x = 68; x < 68 + kSide; ++x) {
                const Color4B p = frame->at(x, y);
                // Pure means exact values with no tolerance, since even slight blending is a
                // failure here.
                const bool red = p.r == 255 && p.g == 0 && p.b == 0;
                const bool blue = p.r == 0 && p.g == 0 && p.b == 255;
                impure += !red && !blue;
                // Comparing red alone is enough, because the two pure colours differ in it. The
                // first column is skipped, as its left neighbour is background. Turning the board
                // by quarter turns keeps the alternation, so one check fits all cases.
                if (x > 68 && frame->at(x - 1, y).r == p.r)
                    ++repeated;
            }
        EXPECT_EQ(impure, 0) << c.name;
        EXPECT_EQ(repeated, 0) << c.name;
    }
}

TEST(OffscreenDirector, DirectorFramesDrawTheRunningScene) {
    EngineTestEnv::Options options;
    options.windowSize = {160.f, 120.f};
    options.backend = "offscreen";
    EngineTestEnv env(options);
    ASSERT_NE(env.director().getBackend(), nullptr);
    EXPECT_EQ(env.director().getBackend()->name(), "offscreen");
    auto* scene = engine::Scene::create();
    auto* sprite =
        engine::Sprite::create(writeSolidPng(env.writableDir() + "/red.png", 20, 20, kRed));
    // Near the top-right of a 160 x 120 window; the probe at (20, 20) would be hit if both axes
    // were turned over.
    sprite->setPosition(140.f, 100.f);
    scene->addChild(sprite);
    env.director().runWithScene(scene);
    env.runFrames(1);
    const std::string png = env.writableDir() + "/director.png";
    ASSERT_TRUE(env.director().saveFrame(png));
    Frame frame(png);
    ASSERT_TRUE(frame.valid());
    EXPECT_EQ(frame.width(), 160);
    expectColour(frame.at(140, 100), kRed, "sprite near the top-right");
    expectColour(frame.at(20, 20), kBlack, "bottom-left clear");
}

namespace {

// Keeps what the window backend reports, as text.
class EventLog : public engine::PlatformEventSink {
  public:
    void onTouch(engine::TouchPhase phase, int id, const Vec2& p) override {
        // The phase's number is the index, so the order of these names must match the order of the
        // enumerators.
        static const char* names[] = {"began", "moved", "ended", "cancelled"};
        events.push_back(std::string(names[static_cast<int>(phase)]) + " " + std::to_string(id) +
                         " " + std::to_string(static_cast<int>(p.x)) + "," +
                         std::to_string(static_cast<int>(p.y)));
    }
    void onEnterBackground() override { events.push_back("background"); }
    void onEnterForeground() override { events.push_back("foreground"); }
    void onKey(int key) override { events.push_back("key " + std::to_string(key)); }
    void onQuit() override { events.push_back("quit"); }
    std::vector<std::string> events;
};

// The event starts zeroed, so fields that are not set have a known value. SDL_PushEvent copies it,
// which allows a local variable.
void pushMouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void pushMouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

// SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

void pushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

}  // namespace

// The window backend runs on SDL's dummy video driver here (the test environment sets it).
TEST(SdlWindowBackend, MapsPlatformEventsToTouchesInViewPointsAndLifecycleCalls) {
    EngineTestEnv env;
    auto backend = engine::createRenderBackend("sdl");
    // A view of 200 x 100 points at scale 2, so the window is 400 x 200 pixels and mouse positions
    // have to be divided by 2.
    ASSERT_TRUE(backend->init({200.f, 100.f}, 2.f, "events")) << SDL_GetError();
    EventLog log;
    backend->pollEvents(log);  // whatever the window said about itself when it opened
    log.events.clear();

    pushMouseMotion(10, 10);  // no button held: not a touch
    // The pixels (40, 60) become the point (20, 30), and the mouse is touch 0.
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 40, 60);
    pushMouseMotion(50, 70);
    pushMouseButton(SDL_MOUSEBUTTONUP, 60, 80);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);  // only the left button
    // The fractions 0.5 and 0.25 give the point (100, 25). SDL's finger ids are replaced by small
    // numbers: 9001 becomes touch 1 and 9002 touch 2, and both are down at once.
    pushFinger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f);
    pushFinger(SDL_FINGERDOWN, 9002, 0.1f, 0.1f);
    pushFinger(SDL_FINGERMOTION, 9001, 0.75f, 0.5f);
    // Finger 9001 is lifted first, and 9002 must still end under its own number 2.
    pushFinger(SDL_FINGERUP, 9001, 0.75f, 0.5f);
    pushFinger(SDL_FINGERUP, 9002, 0.1f, 0.1f);
    pushFinger(SDL_FINGERMOTION, 4242, 0.2f, 0.2f);  // never went down
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);  // the same trip to the background
    // Restoring and regaining the focus belong to one return, so they give a single foreground
    // call, just as the two events before give a single background call.
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // One call works through the whole queue and reports in the order of pushing, so the log can
    // be compared as one list.
    backend->pollEvents(log);

    // Mouse pixels are halved into points; finger fractions scale to the window in points.
    const std::vector<std::string> expected = {"began 0 20,30",
                                               "moved 0 25,35",
                                               "ended 0 30,40",
                                               "began 1 100,25",
                                               "began 2 20,10",
                                               "moved 1 150,50",
                                               "ended 1 150,50",
                                               "ended 2 20,10",
                                               "background",
                                               "foreground",
                                               "key " + std::to_string(SDLK_ESCAPE),
                                               "quit"};
    EXPECT_EQ(log.events, expected);
}

TEST(SdlWindowBackend, SavesTheFrameItDrew) {
    EngineTestEnv env;
    auto backend = engine::createRenderBackend("sdl");
    ASSERT_TRUE(backend->init({64.f, 32.f}, 1.f, "shot")) << SDL_GetError();
    // No node is drawn, so the saved picture must be the clear colour alone.
    backend->beginFrame(kRed);
    backend->endFrame();
    const std::string png = env.writableDir() + "/window.png";
    ASSERT_TRUE(backend->saveFrame(png));
    Frame frame(png);
    ASSERT_TRUE(frame.valid());
    EXPECT_EQ(frame.width(), 64);
    EXPECT_EQ(frame.height(), 32);
    expectColour(frame.at(10, 10), kRed, "the cleared window");
}

// A texture loaded as sizes only lays out like any other. The null renderer never asks for its
// pixels; a renderer that draws it after all reads them from the file, also after a lost
// context, and nothing of it is an error.
TEST(OffscreenDirector, ASizesOnlyTextureKeepsItsSizeAndIsDrawnFromItsFileWhenNeeded) {
    // Each renderer gets a new environment with its own scene and files, so nothing loaded in the
    // first pass helps the second.
    for (const char* backend : {"null", "offscreen"}) {
        SCOPED_TRACE(backend);
        EngineTestEnv::Options options;
        options.windowSize = {100.f, 100.f};
        options.backend = backend;
        EngineTestEnv env(options);
        engine::Director& director = env.director();
        // Has to come before the sprite is created, since it governs how the picture is loaded.
        director.getTextureCache()->setSizesOnly(true);
        const std::string file = writeSolidPng(env.writableDir() + "/pic.png", 30, 20, kRed);
        auto* scene = engine::Scene::create();
        auto* sprite = engine::Sprite::create(file);
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(50.f, 50.f);
        scene->addChild(sprite);
        director.runWithScene(scene);
        // No pixels are held, but the size is known, so the sprite already has its content size
        // before anything is drawn.
        EXPECT_TRUE(sprite->getTexture()->getImage().rgba.empty());
        EXPECT_EQ(sprite->getContentSize().width, 30.f);
        EXPECT_EQ(sprite->getContentSize().height, 20.f);

        const std::string shot = env.writableDir() + "/shot.png";
        // The first round draws the freshly loaded texture, the second one draws it after the
        // reload at the end of the first. The null backend goes through the same frames but has no
        // picture to save.
        for (int round = 0; round < 2; ++round) {
            env.runFrames(2);
            if (std::string(backend) == "offscreen") {
                ASSERT_TRUE(director.saveFrame(shot));
                expectColour(Frame(shot).at(50, 50), kRed, "drawn from the file");
            }
            director.getTextureCache()->reloadAllTextures();
        }
        EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 30);
        // The log must stay empty, so reading the pixels late is not reported. The message after
        // the check is built only on failure, when there is a first line to show.
        EXPECT_TRUE(env.log().lines().empty()) << env.log().lines().front();
        // Switched back to normal loading before this environment ends.
        director.getTextureCache()->setSizesOnly(false);
    }
}
