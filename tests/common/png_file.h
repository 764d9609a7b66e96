#pragma once

#include <string>

#include "engine/color.h"

namespace testing_env {

// No colour at all: the pixels of a picture nothing has been drawn on.
inline constexpr engine::Color4B kTransparent{0, 0, 0, 0};

// Writes a width x height RGBA picture filled with `colour` as a PNG file at `path`, for code
// that loads pictures; returns `path`.
std::string writeSolidPng(const std::string& path, int width, int height, engine::Color4B colour);

// Writes a valid all-black 1-bit grey PNG of width x height: a few kilobytes on disk however
// large the picture it announces (30000 x 30000 takes about 110 KB). With `headerOnly` the file
// is cut after the header and the first bytes of the pixel data, as a decoder sees a valid
// start. Returns `path`.
std::string writeLargeGreyPng(const std::string& path, int width, int height,
                              bool headerOnly = false);

}  // namespace testing_env
