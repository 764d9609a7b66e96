#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "colour.h"

namespace assettest {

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

void writeText(const std::filesystem::path& file, const std::string& text);
std::vector<std::uint8_t> readBytes(const std::filesystem::path& file);

// A PNG read back as RGBA pixels.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<assetgen::Rgba> pixels;

    assetgen::Rgba at(int x, int y) const { return pixels[y * width + x]; }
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
