#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "common/engine_test_env.h"
#include "engine/engine.h"

using engine::Image;
using engine::Texture2D;
using testing_env::EngineTestEnv;

namespace {

// Counts the backend objects made and destroyed; draws nothing.
class CountingBackend : public engine::RenderBackend {
  public:
    std::string name() const override { return "counting"; }
    bool init(const engine::Size&, float, const std::string&) override { return true; }
    void beginFrame(const engine::Color4B&) override {}
    void drawTriangles(Texture2D*, const engine::Vertex*, int, const int*, int) override {}
    void endFrame() override {}
    void* createTextureHandle(const Image&) override { return &handles_[created++ % 8]; }
    void destroyTextureHandle(void*) override { ++destroyed; }
    int created = 0;
    int destroyed = 0;

  private:
    int handles_[8] = {};
};

// A 3 x 2 RGB picture (no alpha; rows padded to 4 bytes in memory) with a distinct colour
// per pixel: red, green, blue on the top row, white, black, grey below.
std::string writeRgbPicture(const std::string& dir) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 24, SDL_PIXELFORMAT_RGB24);
    const Uint8 colours[2][3][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                                    {{255, 255, 255}, {0, 0, 0}, {128, 128, 128}}};
    for (int y = 0; y < 2; ++y) {
        auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 3; ++c)
                row[x * 3 + c] = colours[y][x][c];
    }
    const std::string path = dir + "/rgb.png";
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    return path;
}

std::string writePicture(const std::string& path, int w, int h) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 10, 20, 30, 255));
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    return path;
}

}  // namespace

TEST(Image, DecodesToTightRgbaRowsTopToBottomWithOpaqueAlpha) {
    EngineTestEnv env;
    const Image image = Image::load(writeRgbPicture(env.writableDir()));
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    const std::vector<std::uint8_t> expected = {
        255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,   // top row
        255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 255};  // bottom row
    EXPECT_EQ(image.rgba, expected);
}

TEST(Image, MissingOrUndecodableFileGivesEmptyImage) {
    EngineTestEnv env;
    const std::string garbage = env.writableDir() + "/garbage.png";
    std::ofstream(garbage) << "this is not a picture";
    for (const std::string& path : {env.writableDir() + "/absent.png", garbage}) {
        const Image image = Image::load(path);
        EXPECT_TRUE(image.empty()) << path;
        EXPECT_TRUE(image.rgba.empty()) << path;
    }
}

TEST(Texture2D, ContentSizeIsPixelsOverContentScaleFactor) {
    EngineTestEnv env;
    Image image = Image::load(writePicture(env.writableDir() + "/p.png", 40, 20));
    Texture2D* texture = Texture2D::createWithImage(std::move(image));
    EXPECT_EQ(texture->getPixelsWide(), 40);
    EXPECT_EQ(texture->getPixelsHigh(), 20);
    EXPECT_EQ(texture->getContentSize(), engine::Size(40.f, 20.f));
    env.director().setContentScaleFactor(2.f);
    EXPECT_EQ(texture->getContentSize(), engine::Size(20.f, 10.f));
}

TEST(Texture2D, BackendHandleIsMadeOnceAndRemadeAfterInvalidation) {
    EngineTestEnv env;
    auto owned = std::make_unique<CountingBackend>();
    CountingBackend* backend = owned.get();
    env.director().setBackend(std::move(owned));
    {
        engine::RefPtr<Texture2D> texture(Texture2D::createWithImage(
            Image::load(writePicture(env.writableDir() + "/p.png", 4, 4))));
        EXPECT_EQ(texture->getBackendHandle(nullptr), nullptr);
        void* first = texture->getBackendHandle(backend);
        EXPECT_NE(first, nullptr);
        EXPECT_EQ(texture->getBackendHandle(backend), first);
        EXPECT_EQ(backend->created, 1);

        texture->invalidateBackendHandle();
        EXPECT_EQ(backend->destroyed, 1);
        EXPECT_NE(texture->getBackendHandle(backend), nullptr);
        EXPECT_EQ(backend->created, 2);
        engine::AutoreleasePool::instance().drain();
    }
    // The last reference is gone: the texture gave its backend object back.
    EXPECT_EQ(backend->destroyed, 2);
}

TEST(Texture2D, HandleOfAnotherBackendIsReplacedNotReused) {
    EngineTestEnv env;
    CountingBackend detached;  // not the director's: its handles are only forgotten
    auto owned = std::make_unique<CountingBackend>();
    CountingBackend* current = owned.get();
    env.director().setBackend(std::move(owned));
    engine::RefPtr<Texture2D> texture(
        Texture2D::createWithImage(Image::load(writePicture(env.writableDir() + "/p.png", 4, 4))));
    texture->getBackendHandle(&detached);
    texture->getBackendHandle(current);
    EXPECT_EQ(detached.created, 1);
    EXPECT_EQ(current->created, 1);
    EXPECT_EQ(detached.destroyed, 0);
}
