#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assettest {

// An 8-bit-per-channel colour with straight (not premultiplied) alpha.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    bool operator==(const Rgba&) const = default;
};

// A fresh directory per test, removed afterwards.
class ScratchDir {
  public:
    ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir();

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Writes `text` to `file`, creating its folders.
void writeText(const std::filesystem::path& file, const std::string& text);
std::vector<std::uint8_t> readBytes(const std::filesystem::path& file);

// A PNG read back as RGBA pixels.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    Rgba at(int x, int y) const { return pixels[y * width + x]; }
};

// Empty (width 0) when the file cannot be read as an image.
Image loadImage(const std::filesystem::path& file);

struct CommandResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs the generator program with the given arguments.
CommandResult runGenerator(const std::vector<std::string>& arguments);

}  // namespace assettest
