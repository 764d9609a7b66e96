#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace assetgen {

// An 8-bit-per-channel colour with straight (not premultiplied) alpha.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    bool operator==(const Rgba&) const = default;
};

// Parses "#rrggbb" or "#rrggbbaa" (hex digits in either case); anything else yields nothing.
std::optional<Rgba> parseColour(std::string_view text);

// Whether dark text reads better than light text on this colour (perceived luminance).
bool isBright(Rgba colour);

}  // namespace assetgen
