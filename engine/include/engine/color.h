/*
 * Holds colours as 8-bit channels, defaulting to white, with full alpha where present.
 */
#pragma once

#include <cstdint>

namespace engine {

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

}  // namespace engine
