// The game on the phone's renderer loses its GL context in the middle of a game, as a phone
// does when its surface goes and comes back, and draws the same frame on the new one.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "GameApplicationFactory.h"
#include "GameDirector.h"
#include "PlatformBridge.h"
#include "common/game/game_test_env.h"
#include "engine/director.h"
#include "engine/notification_center.h"
#include "engine/texture_cache.h"
#include "gles2/headless_gles2_backend.h"

namespace {

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

testing_env::EngineTestEnv::Options gles2OnTheGame() {
    testing_env::EngineTestEnv::Options options;
    options.backend = "gles2-headless";
    options.resourceRoot = EMBERVALE_RESOURCES_DIR;
    return options;
}

TEST(Gles2ContextLoss, TheWardIsDrawnTheSameOnANewContext) {
    testing_env::GameTestEnv env(gles2OnTheGame());
    LoggingPlatformBridge bridge;
    PlatformBridge::setCurrent(&bridge);
    auto* backend = dynamic_cast<engine::HeadlessGles2Backend*>(env.director().getBackend());
    ASSERT_NE(backend, nullptr) << "no OpenGL ES 2.0 context through EGL";
    auto app = createGameApplication();
    ASSERT_TRUE(app->run());
    env.runFor(0.5f);
    env.runUntilPreloaded();
    env.runFor(1.f);
    ASSERT_EQ(GameDirector::getDirector()->getCurrentBaseGameWindTag(), 1000003);

    // A frame of no time, so that nothing moves between the two pictures.
    env.runFrames(1, 0.f);
    const std::string before = env.writableDir() + "/before.png";
    ASSERT_TRUE(env.director().saveFrame(before));
    const std::size_t textures = backend->liveTextureCount();

    // What the platform does when its surface comes back (the JNI runtime's restore).
    ASSERT_TRUE(backend->recreateContext());
    env.director().getTextureCache()->reloadAllTextures();
    env.director().getNotificationCenter()->postNotification("event_come_to_foreground");
    env.runFrames(1, 0.f);
    const std::string after = env.writableDir() + "/after.png";
    ASSERT_TRUE(env.director().saveFrame(after));

    EXPECT_EQ(fileBytes(after), fileBytes(before));
    // Textures come back as they are drawn (one held but not drawn in this frame waits for its
    // next draw): never more than before, or names would pile up.
    EXPECT_LE(backend->liveTextureCount(), textures);
    EXPECT_GT(backend->liveTextureCount(), 0u);
    EXPECT_EQ(backend->glErrorCount(), 0);
    PlatformBridge::setCurrent(nullptr);
}

}  // namespace
