/*
 * Adds game fixtures and writable files to the engine environment. Fixture folder names are
 * resolved to full paths before the base constructor runs, since that is where the resource root
 * is set. The file helpers work inside the temporary directory the base class made, so what they
 * write goes away with the environment.
 */
#include "common/game/game_test_env.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "TexturePreLoad.h"
#include "common/png_file.h"

namespace testing_env {

namespace {

std::string resolveFixtureFolder(const std::string& folder) {
    // Empty stays empty, which makes the base class fall back to its own fixtures.
    if (folder.empty())
        return std::string();
    const std::filesystem::path path(folder);
    if (path.is_absolute())
        return folder;
    return GameTestEnv::gameFixture(folder);
}

EngineTestEnv::Options optionsWithRoot(const std::string& resourceRoot) {
    EngineTestEnv::Options options;
    options.resourceRoot = resolveFixtureFolder(resourceRoot);
    return options;
}

}  // namespace

GameTestEnv::GameTestEnv() = default;

GameTestEnv::GameTestEnv(const std::string& resourceRoot)
    : EngineTestEnv(optionsWithRoot(resourceRoot)) {}

// Takes the options as they are: a relative resource root is not looked up in the game fixtures
// here, as optionsFor does.
GameTestEnv::GameTestEnv(const Options& options) : EngineTestEnv(options) {}

std::string GameTestEnv::gameFixturesDir() {
    // The shared fixtures live in tests/fixtures; the game's own sit next to the game tests.
    return (std::filesystem::path(EMBERVALE_TEST_FIXTURES).parent_path() / "game" / "fixtures")
        .lexically_normal()
        .string();
}

std::string GameTestEnv::gameFixture(const std::string& relativePath) {
    return (std::filesystem::path(gameFixturesDir()) / relativePath).string();
}

EngineTestEnv::Options GameTestEnv::optionsFor(const std::string& fixtureFolder,
                                               engine::Size windowSize) {
    Options options = optionsWithRoot(fixtureFolder);
    options.windowSize = windowSize;
    return options;
}

engine::Scene* GameTestEnv::runEmptyScene() {
    engine::Scene* scene = engine::Scene::create();
    director().runWithScene(scene);
    return scene;
}

std::string GameTestEnv::writeWritableFile(const std::string& relativePath,
                                           const std::string& content) {
    const std::filesystem::path path = std::filesystem::path(writableDir()) / relativePath;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return std::string();
    out << content;
    // Closed before the check, because buffered bytes may fail to reach the disk until the flush
    // that closing does.
    out.close();
    return out ? path.string() : std::string();
}

std::string GameTestEnv::writeWritablePng(const std::string& relativePath, int width, int height) {
    if (width <= 0 || height <= 0)
        return std::string();
    const std::filesystem::path path = std::filesystem::path(writableDir()) / relativePath;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    writeSolidPng(path.string(), width, height, {0x40, 0x80, 0xC0, 0xFF});
    // On an error file_size returns the largest value, which would pass the size test, so the
    // error code is checked as well, after the call has set it.
    return std::filesystem::file_size(path, error) > 0 && !error ? path.string() : std::string();
}

void GameTestEnv::writeRecoverSave(int baseTag, const std::string& configFolder) {
    // Written first because this creates temp/, which copy_file below needs. A `baseTag` of 3
    // gives "baseWindTag":3.
    writeWritableFile("temp/recover.txt",
                      R"({"CurrentVersionCode":2,"needReCover":true,"baseWindTag":)" +
                          std::to_string(baseTag) + R"(,"popWindTag":-1})");
    writeWritableFile("temp/gettedProps.txt", "");
    for (const auto& entry : std::filesystem::directory_iterator(gameFixture(configFolder))) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 matches at the start of the name only. copy_file throws when the
        // target exists, so a second call in the same environment fails if there are files to
        // copy.
        if (name.rfind("window_", 0) == 0 || name.rfind("pop_", 0) == 0)
            std::filesystem::copy_file(entry.path(), writableDir() + "/temp/" + name);
    }
}

void GameTestEnv::runUntilPreloaded(const std::function<void()>& afterEachFrame) {
    // The limit is in real time, since the virtual clock says nothing about how far decoding has
    // come. Reaching it returns without a signal, so a caller that must know should ask isBusy
    // again. If the preloader is idle at the start, no frame runs.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (TexturePreLoad::getInstance()->isBusy() && std::chrono::steady_clock::now() < until) {
        runFrames(1);
        if (afterEachFrame)
            afterEachFrame();
        // Frames of virtual time pass almost at once; the pause gives the decoding real time to
        // proceed.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string GameTestEnv::readWritableFile(const std::string& relativePath) const {
    std::ifstream in(std::filesystem::path(writableDir()) / relativePath, std::ios::binary);
    // A missing file and an empty one both give ""; writableFileExists tells them apart.
    if (!in)
        return std::string();
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool GameTestEnv::writableFileExists(const std::string& relativePath) const {
    std::error_code error;
    // A folder of that name gives false, and an error counts as not existing instead of throwing.
    return std::filesystem::is_regular_file(std::filesystem::path(writableDir()) / relativePath,
                                            error);
}

}  // namespace testing_env
