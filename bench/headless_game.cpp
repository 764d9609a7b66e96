/*
 * Points the process-wide engine singletons at a null renderer, a recording audio backend and a
 * temporary writable directory, then drives the director frame by frame. The constructor records
 * in ready_ whether the renderer and directory came up, so callers check that before running
 * frames. The destructor resets the director before removing the directory.
 */
#include "headless_game.h"

#include <stdlib.h>
#include <sys/vfs.h>

#include <filesystem>
#include <system_error>

#include "engine/engine.h"

namespace {

constexpr float kFrameSeconds = 1.f / 60.f;

std::string makeFreshDirectory() {
    // mkdtemp fills in the X's in place, so this must be a writable array; failure yields an empty
    // string.
    char pattern[] = "/tmp/embervale-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made ? std::string(made) : std::string();
}

}  // namespace

HeadlessGame::HeadlessGame(const std::string& resourceRoot) {
    engine::Log::setStderrEnabled(false);
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setClock(&clock_);
    director->setWinSize({1024.f, 768.f});
    std::unique_ptr<engine::RenderBackend> backend = engine::createRenderBackend("null");
    // Kept in a flag because backend is moved from before ready_ is set.
    const bool rendererReady = backend && backend->init(director->getWinSize(), 1.f, "bench");
    director->setBackend(rendererReady ? std::move(backend) : nullptr);
    engine::AudioEngine::getInstance()->setBackend(
        std::make_unique<engine::RecordingAudioBackend>());

    engine::FileUtils::getInstance()->setResourceRoot(resourceRoot);
    writableDir_ = makeFreshDirectory();
    engine::FileUtils::getInstance()->setWritablePath(writableDir_);
    ready_ = rendererReady && !writableDir_.empty();
}

HeadlessGame::~HeadlessGame() {
    engine::Director::getInstance()->reset();
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    if (!writableDir_.empty()) {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(writableDir_, ignored);
    }
}

void HeadlessGame::runFrame() {
    // Like the headless host: virtual time does not run ahead of pictures still decoding.
    engine::Director::getInstance()->getTextureCache()->waitUntilLoadsDecoded();
    clock_.advance(kFrameSeconds);
    engine::Director::getInstance()->drawFrame(kFrameSeconds);
}

void HeadlessGame::runFor(double seconds) {
    // Part frames round up: 0.02 s runs two frames. The 1e-6 margin stops rounding residue from
    // adding another.
    for (double left = seconds; left > 1e-6; left -= kFrameSeconds)
        runFrame();
}

std::string HeadlessGame::filesystemName(const std::string& path) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0)
        return "unknown";
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0x01021994UL:
            return "tmpfs";
        case 0xEF53UL:
            return "ext4";
        case 0x794C7630UL:
            return "overlayfs";
        case 0x9123683EUL:
            return "btrfs";
        case 0x58465342UL:
            return "xfs";
        default:
            return "other";
    }
}
