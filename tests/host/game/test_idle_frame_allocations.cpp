// A frame of the game standing still must not allocate: a game runs 60 of them a second for as
// long as the player looks at a window. The whole process counts its allocations through the
// global operator new; the frames run the way the host runs them, with the desktop bridge's
// and the autosave's per-frame hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>

#include "GameApplicationFactory.h"
#include "GameDirector.h"
#include "GameRecover.h"
#include "PlatformBridge.h"
#include "common/engine_test_env.h"
#include "engine/action_manager.h"
#include "engine/director.h"
#include "host/core/HostLoop.h"
#include "host/core/KeyHandlerRegistry.h"
#include "host/game/DesktopBridge.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void count() {
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}

void* countedAllocation(std::size_t size) noexcept {
    count();
    return std::malloc(size ? size : 1);
}

void* countedAllocation(std::size_t size, std::align_val_t alignment) noexcept {
    count();
    const auto align = static_cast<std::size_t>(alignment);
    return std::aligned_alloc(align, (std::max<std::size_t>(size, 1) + align - 1) / align * align);
}

void* orThrow(void* memory) {
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

}  // namespace

// Every form of operator new is replaced, so that each allocation is counted and every
// delete meets memory of its own kind.
void* operator new(std::size_t size) {
    return orThrow(countedAllocation(size));
}
void* operator new[](std::size_t size) {
    return orThrow(countedAllocation(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocation(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return orThrow(countedAllocation(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return orThrow(countedAllocation(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return countedAllocation(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return countedAllocation(size, alignment);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}

namespace {

constexpr int kPlayableWindow = 1000003;
constexpr int kIdleFrames = 600;

// The game launched on the real content, headless with the null renderer, until its start
// window stands still.
class IdleGame : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformBridge::setCurrent(&bridge_);
        engine::Director* director = engine::Director::getInstance();
        director->setClock(&pacer_.clock());
        hooks_.push_back([this] { bridge_.drainReceived(); });
        hooks_.push_back([] { GameRecover::getRecover()->autosaveNow(); });
        loop_.setFrameHooks(&hooks_);
        ASSERT_TRUE(application_->run());
        for (int frame = 0; frame < 60 * 30 && !standingStill(); ++frame)
            ASSERT_TRUE(loop_.runFrame());
        ASSERT_TRUE(standingStill()) << "the start window never came to rest";
        // A few seconds more, so that one-off work of a new scene is behind us (the autosave of
        // the new window among it).
        runFrames(60 * 3);
        // A save waiting for its second (the trailing one) is written before the count begins.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        runFrames(1);
        GameRecover::getRecover()->waitForAutosaves();
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        PlatformBridge::setCurrent(nullptr);
    }
    bool standingStill() const {
        engine::Director* director = engine::Director::getInstance();
        return GameDirector::getDirector()->getCurrentBaseGameWindTag() == kPlayableWindow &&
               !director->getNextScene() &&
               director->getActionManager()->totalRunningActions() == 0;
    }
    void runFrames(int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(loop_.runFrame());
    }

    testing_env::EngineTestEnv env_{[] {
        testing_env::EngineTestEnv::Options options;
        options.resourceRoot = EMBERVALE_RESOURCES_DIR;
        return options;
    }()};
    DesktopBridge bridge_;
    host::VirtualFramePacer pacer_;
    host::KeyHandlerRegistry keys_;
    std::vector<host::HostLoop::FrameHook> hooks_;
    std::unique_ptr<engine::Application> application_ = createGameApplication();
    host::HostLoop loop_{*application_, pacer_, keys_};
};

TEST_F(IdleGame, AFrameOfAWindowStandingStillAllocatesNothing) {
    allocations = 0;
    counting = true;
    // Ten seconds: every timer of a resting window (the message bar's tick among them) fires.
    for (int i = 0; i < kIdleFrames; ++i)
        loop_.runFrame();
    counting = false;
    // The figure for scripts/bench, which reads this line.
    std::printf("idle frames: %ld allocations in %d frames\n", allocations.load(), kIdleFrames);
    EXPECT_EQ(allocations.load(), 0) << "allocations in " << kIdleFrames << " idle frames";
}

}  // namespace
