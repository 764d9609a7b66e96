/*
 * Decodes UTF-8 bytes into code points, stepping one byte forward past a byte that cannot lead a
 * sequence or a sequence cut off by the end.
 */
#include "utf8.h"

namespace engine {

std::vector<std::uint32_t> utf8CodePoints(const std::string& text) {
    std::vector<std::uint32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80           ? 0
                          : (lead >> 5) == 0x6  ? 1
                          : (lead >> 4) == 0xE  ? 2
                          : (lead >> 3) == 0x1E ? 3
                                                : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For C3 A9: extra is 1, C3 & 1F = 3, then (3
        // << 6) | 29 = E9.
        std::uint32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return points;
}

}  // namespace engine
