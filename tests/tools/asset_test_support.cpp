/*
 * Gives the asset tests their file, image and process helpers: a test can fill a scratch folder,
 * run the generator as a child process and read its results back as bytes or pixels. An unreadable
 * image comes back empty, and a generator that could not be started leaves the result's default
 * exit code of -1.
 */
#include "asset_test_support.h"

#include <SDL_image.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace assettest {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    std::random_device seed;
    path_ = fs::temp_directory_path() / ("embervale-assetgen-test-" + std::to_string(seed()));
    fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    // With an error code `remove_all` reports a failed removal instead of throwing, and an
    // exception leaving a destructor would end the program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Image loadImage(const fs::path& file) {
    Image image;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        return image;
    }
    // RGBA32 fixes the order of the bytes in memory, not of the bits in a word, so p[0] to p[3]
    // below are r, g, b, a on any machine.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        return image;
    }
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.reserve(static_cast<std::size_t>(rgba->w) * rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows lie `pitch` bytes apart, which can be more than 4 * width because of padding.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const std::uint8_t* p = row + 4 * x;
            image.pixels.push_back({p[0], p[1], p[2], p[3]});
        }
    }
    SDL_FreeSurface(rgba);
    return image;
}

namespace {

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // added and a new one opened: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace

CommandResult runGenerator(const std::vector<std::string>& arguments) {
    std::string command = shellQuoted(EMBERVALE_ASSETGEN);
    for (const std::string& argument : arguments) {
        command += " " + shellQuoted(argument);
    }
    // popen captures only standard output, so errors are sent there too.
    command += " 2>&1";
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return result;
    }
    std::array<char, 512> buffer{};
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        result.output.append(buffer.data(), got);
    }
    const int status = pclose(pipe);
    // pclose returns a wait status, from which the exit code must be unpacked; -1 means there was
    // no normal exit.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace assettest
