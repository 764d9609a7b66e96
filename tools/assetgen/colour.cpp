/*
 * Reads hex colour text into channel values and judges how bright a colour looks. Parsing checks
 * the length first, then converts the digits pair by pair and gives up at the first bad one.
 */
#include "colour.h"

namespace assetgen {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::uint8_t> hexByte(std::string_view pair) {
    const int high = hexDigit(pair[0]);
    const int low = hexDigit(pair[1]);
    if (high < 0 || low < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(high * 16 + low);
}

}  // namespace

std::optional<Rgba> parseColour(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return std::nullopt;
    }
    // Alpha starts opaque and is overwritten only by a fourth pair, so "#ff8000" gives 255, 128,
    // 0, 255.
    std::uint8_t channels[4] = {0, 0, 0, 255};
    const std::size_t count = (text.size() - 1) / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const auto value = hexByte(text.substr(1 + 2 * i, 2));
        if (!value) {
            return std::nullopt;
        }
        channels[i] = *value;
    }
    return Rgba{channels[0], channels[1], channels[2], channels[3]};
}

bool isBright(Rgba colour) {
    // Alpha plays no part. Pure green scores about 149.7 and is bright, while pure red scores
    // about 76.2 and is not.
    const double luminance = 0.299 * colour.r + 0.587 * colour.g + 0.114 * colour.b;
    return luminance >= 140.0;
}

}  // namespace assetgen
