#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "common/counting_backend.h"
#include "common/engine_test_env.h"
#include "common/png_file.h"
#include "engine/engine.h"

using engine::Image;
using engine::Texture2D;
using testing_env::CountingBackend;
using testing_env::EngineTestEnv;
using testing_env::writeSolidPng;

namespace {

// A 3 x 2 RGB picture (no alpha; rows padded to 4 bytes in memory) with a distinct colour
// per pixel: red, green, blue on the top row, white, black, grey below.
std::string writeRgbPicture(const std::string& dir) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 24, SDL_PIXELFORMAT_RGB24);
    const Uint8 colours[2][3][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                                    {{255, 255, 255}, {0, 0, 0}, {128, 128, 128}}};
    for (int y = 0; y < 2; ++y) {
        // Rows start at multiples of the pitch and not of the 9 bytes that three pixels fill.
        // Stepping by 9 would begin the second row in the padding of the first.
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

// The colour of every picture these tests write.
const engine::Color4B kPictureColour{10, 20, 30, 255};

}  // namespace

TEST(Image, DecodesToTightRgbaRowsTopToBottomWithOpaqueAlpha) {
    EngineTestEnv env;
    const Image image = Image::load(writeRgbPicture(env.writableDir()));
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    // The size is 3 * 2 * 4 = 24 bytes with no gap between rows. The file has no alpha, so the
    // decoder has to fill in 255.
    const engine::PixelBytes expected = {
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

// A few bytes may announce a picture of gigabytes: over the cap it is refused from its header,
// before any pixel buffer is made, whether the file is a whole valid PNG or its header alone.
TEST(Image, PicturesOverTheSizeCapAreRefusedFromTheirHeader) {
    EngineTestEnv env;
    const std::string dir = env.writableDir();
    struct Case {
        const char* name;
        int width, height;
        bool headerOnly;
    };
    const Case cases[] = {{"valid-30000.png", 30000, 30000, false},
                          {"header-only-30000.png", 30000, 30000, true},
                          {"wide.png", Image::kMaxSide + 1, 1, false},
                          {"tall.png", 1, Image::kMaxSide + 1, false}};
    for (const Case& c : cases) {
        const std::string path =
            testing_env::writeLargeGreyPng(dir + "/" + c.name, c.width, c.height, c.headerOnly);
        const Image decoded = Image::load(path);
        EXPECT_TRUE(decoded.empty() && decoded.rgba.empty()) << c.name;
        EXPECT_TRUE(Image::loadSizeOnly(path).empty()) << c.name;
        EXPECT_TRUE(env.log().contains(std::string(c.name) + " is " + std::to_string(c.width) +
                                       " x " + std::to_string(c.height) +
                                       ", larger than the 4096 x 4096 a picture may be"))
            << c.name;
    }
    // At the cap a picture still decodes.
    const Image atCap =
        Image::load(testing_env::writeLargeGreyPng(dir + "/cap.png", Image::kMaxSide, 2));
    EXPECT_EQ(atCap.width, Image::kMaxSide);
    EXPECT_EQ(atCap.rgba.size(), static_cast<std::size_t>(Image::kMaxSide) * 2 * 4);
}

// The address space this process has mapped, from /proc/self/status (VmSize, in bytes).
std::size_t mappedBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return static_cast<std::size_t>(std::stoull(line.substr(7))) * 1024;
    return 0;
}

// In a death-test child: exits 0 when both pictures are refused with the address space capped.
[[noreturn]] void loadWithAddressSpaceCapped(std::size_t bytes, const std::string& valid,
                                             const std::string& headerOnly) {
    rlimit capped{};
    capped.rlim_cur = capped.rlim_max = bytes;
    setrlimit(RLIMIT_AS, &capped);
    const bool refused = Image::load(valid).empty() && Image::load(headerOnly).empty() &&
                         Image::loadSizeOnly(valid).empty();
    std::_Exit(refused ? 0 : 1);
}

// Refused from the header means no pixel buffer at all: with no room for one (the address space
// capped at 256 MiB over what is mapped now, against the 3.6 GB the 30000 x 30000 picture would
// take) the load still returns, empty. A sanitizer reserves terabytes of address space, so
// there the cap cannot be set.
TEST(Image, APictureOverTheCapIsRefusedWithNoRoomForItsPixels) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address space cannot be capped under the address sanitizer";
#endif
    EngineTestEnv env;
    const std::string valid =
        testing_env::writeLargeGreyPng(env.writableDir() + "/v.png", 30000, 30000);
    const std::string headerOnly =
        testing_env::writeLargeGreyPng(env.writableDir() + "/h.png", 30000, 30000, true);
    const std::size_t mapped = mappedBytes();
    ASSERT_GT(mapped, 0u);
    EXPECT_EXIT(loadWithAddressSpaceCapped(mapped + (256u << 20), valid, headerOnly),
                testing::ExitedWithCode(0), "");
}

TEST(Texture2D, ContentSizeIsPixelsOverContentScaleFactor) {
    EngineTestEnv env;
    Image image = Image::load(writeSolidPng(env.writableDir() + "/p.png", 40, 20, kPictureColour));
    Texture2D* texture = Texture2D::createWithImage(std::move(image));
    EXPECT_EQ(texture->getPixelsWide(), 40);
    EXPECT_EQ(texture->getPixelsHigh(), 20);
    EXPECT_EQ(texture->getContentSize(), engine::Size(40.f, 20.f));
    // The size in points follows the factor in force at the call and is not fixed at creation: the
    // same texture goes from 40 x 20 to 20 x 10.
    env.director().setContentScaleFactor(2.f);
    EXPECT_EQ(texture->getContentSize(), engine::Size(20.f, 10.f));
}

TEST(Texture2D, BackendHandleIsMadeOnceAndRemadeAfterInvalidation) {
    EngineTestEnv env;
    auto owned = std::make_unique<CountingBackend>();
    // Taken before ownership moves to the director, as owned is null afterwards. It stays valid
    // while the director keeps this backend.
    CountingBackend* backend = owned.get();
    env.director().setBackend(std::move(owned));
    {
        engine::RefPtr<Texture2D> texture(Texture2D::createWithImage(
            Image::load(writeSolidPng(env.writableDir() + "/p.png", 4, 4, kPictureColour))));
        EXPECT_EQ(texture->getBackendHandle(nullptr), nullptr);
        void* first = texture->getBackendHandle(backend);
        EXPECT_NE(first, nullptr);
        EXPECT_EQ(texture->getBackendHandle(backend), first);
        EXPECT_EQ(backend->created, 1);

        // Invalidation destroys the old object at once, but a new one is made only at the next
        // request, so created stays at 1 until then.
        texture->invalidateBackendHandle();
        EXPECT_EQ(backend->destroyed, 1);
        EXPECT_NE(texture->getBackendHandle(backend), nullptr);
        EXPECT_EQ(backend->created, 2);
        // Drops the pool's reference while texture still holds its own, so that leaving the block
        // releases the last one. Without it the pool would keep the texture alive and destroyed
        // would stay at 1.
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
    engine::RefPtr<Texture2D> texture(Texture2D::createWithImage(
        Image::load(writeSolidPng(env.writableDir() + "/p.png", 4, 4, kPictureColour))));
    texture->getBackendHandle(&detached);
    // A handle is of use only to the backend that made it. One creation on each side shows that
    // the texture remembers whose handle it holds and makes another for a different backend.
    texture->getBackendHandle(current);
    EXPECT_EQ(detached.created, 1);
    EXPECT_EQ(current->created, 1);
    EXPECT_EQ(detached.destroyed, 0);
}
