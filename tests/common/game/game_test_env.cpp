#include "common/game/game_test_env.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "TexturePreLoad.h"

namespace testing_env {

namespace {

std::string resolveFixtureFolder(const std::string& folder) {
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

std::uint32_t crc32Of(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t adler32Of(const std::string& bytes) {
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : bytes) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(value >> shift));
}

void appendChunk(std::string& png, const std::string& type, const std::string& data) {
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = type + data;
    png += typed;
    appendBigEndian(png, crc32Of(typed));
}

// A zlib stream of uncompressed ("stored") deflate blocks: valid without a compressor.
std::string storedZlib(const std::string& raw) {
    std::string out = {'\x78', '\x01'};
    std::size_t at = 0;
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        out.push_back(last ? '\x01' : '\x00');
        out.push_back(static_cast<char>(length & 0xFF));
        out.push_back(static_cast<char>(length >> 8));
        out.push_back(static_cast<char>(~length & 0xFF));
        out.push_back(static_cast<char>((~length >> 8) & 0xFF));
        out.append(raw, at, length);
        at += length;
    } while (at < raw.size());
    appendBigEndian(out, adler32Of(raw));
    return out;
}

std::string encodePng(int width, int height) {
    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    header += std::string{'\x08', '\x06', '\x00', '\x00', '\x00'};  // 8-bit RGBA
    std::string raw;
    for (int row = 0; row < height; ++row) {
        raw.push_back('\x00');  // no filter
        for (int column = 0; column < width; ++column)
            raw += std::string{'\x40', '\x80', '\xC0', '\xFF'};
    }
    std::string png = "\x89PNG\r\n\x1A\n";
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", storedZlib(raw));
    appendChunk(png, "IEND", std::string());
    return png;
}

}  // namespace

GameTestEnv::GameTestEnv() = default;

GameTestEnv::GameTestEnv(const std::string& resourceRoot)
    : EngineTestEnv(optionsWithRoot(resourceRoot)) {}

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
    out.close();
    return out ? path.string() : std::string();
}

std::string GameTestEnv::writeWritablePng(const std::string& relativePath, int width, int height) {
    if (width <= 0 || height <= 0)
        return std::string();
    return writeWritableFile(relativePath, encodePng(width, height));
}

void GameTestEnv::writeRecoverSave(int baseTag, const std::string& configFolder) {
    writeWritableFile("temp/recover.txt",
                      R"({"CurrentVersionCode":2,"needReCover":true,"baseWindTag":)" +
                          std::to_string(baseTag) + R"(,"popWindTag":-1})");
    writeWritableFile("temp/gettedProps.txt", "");
    for (const auto& entry : std::filesystem::directory_iterator(gameFixture(configFolder))) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("window_", 0) == 0 || name.rfind("pop_", 0) == 0)
            std::filesystem::copy_file(entry.path(), writableDir() + "/temp/" + name);
    }
}

void GameTestEnv::runUntilPreloaded(const std::function<void()>& afterEachFrame) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (TexturePreLoad::getInstance()->isBusy() && std::chrono::steady_clock::now() < until) {
        runFrames(1);
        if (afterEachFrame)
            afterEachFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string GameTestEnv::readWritableFile(const std::string& relativePath) const {
    std::ifstream in(std::filesystem::path(writableDir()) / relativePath, std::ios::binary);
    if (!in)
        return std::string();
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool GameTestEnv::writableFileExists(const std::string& relativePath) const {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(writableDir()) / relativePath,
                                            error);
}

}  // namespace testing_env
