#pragma once

#include <string>

#include "engine/color.h"

namespace testing_env {

// No colour at all: the pixels of a picture nothing has been drawn on.
inline constexpr engine::Color4B kTransparent{0, 0, 0, 0};

// Writes a width x height RGBA picture filled with `colour` as a PNG file at `path`, for code
// that loads pictures; returns `path`.
std::string writeSolidPng(const std::string& path, int width, int height, engine::Color4B colour);

}  // namespace testing_env
