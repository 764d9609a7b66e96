/*
 * Converts points between design space, GL points and view points, and ties x coordinates to the
 * window's edges. designToWorld() holds the transform; worldToDesign() inverts it by asking where
 * the design origin lands, and the edge functions build on that inverse. Nothing is stored: each
 * call works from the window size it is given, which must have positive sides because the inverse
 * divides by the scale.
 */
#include "host/core/DesignSpace.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace host {

float designScale(const engine::Size& window) {
    // A 1920 x 1080 window gives min(1.875, 1.40625) = 1.40625, so the height decides.
    return std::min(window.width / kDesignSize.width, window.height / kDesignSize.height);
}

engine::Vec2 designToWorld(const engine::Vec2& design, const engine::Size& window) {
    const float scale = designScale(window);
    // For 1920 x 1080 the position is (630, 219.375), and design (0, 0) lands at x = 630 + 960 -
    // 960 * 1.40625 = 240, y = 0: a 240 point margin on each side of the 1440 point wide picture.
    const engine::Vec2 position((kDesignSize.width - window.width) / -2.f * scale,
                                (kDesignSize.height - window.height) / -2.f * scale);
    const engine::Vec2 centre(window.width / 2.f, window.height / 2.f);
    return position + centre + (design - centre) * scale;
}

engine::Vec2 worldToDesign(const engine::Vec2& world, const engine::Size& window) {
    const float scale = designScale(window);
    const engine::Vec2 origin = designToWorld(engine::Vec2(0.f, 0.f), window);
    return (world - origin) * (1.f / scale);
}

engine::Vec2 viewToDesign(const engine::Vec2& view, const engine::Size& window) {
    // Flipping y twice gives the same y back, so worldToView() also turns view points into GL
    // points.
    return worldToDesign(worldToView(view, window), window);
}

engine::Vec2 worldToView(const engine::Vec2& world, const engine::Size& window) {
    return {world.x, window.height - world.y};
}

float windowLeftInDesign(const engine::Size& window) {
    // Negative when the window is wider than 4:3: for 1920 x 1080 it is -240 / 1.40625, about
    // -170.7, and the right edge is about 1194.7.
    return worldToDesign(engine::Vec2(), window).x;
}

float windowRightInDesign(const engine::Size& window) {
    return worldToDesign(engine::Vec2(window.width, 0.f), window).x;
}

std::optional<DesignX> parseDesignX(const std::string& word) {
    DesignX x;
    std::size_t start = 0;
    for (const auto& [name, edge] :
         {std::pair{"left", DesignEdge::Left}, std::pair{"right", DesignEdge::Right}}) {
        const std::string prefix = name;
        if (word.rfind(prefix, 0) == 0) {
            x.edge = edge;
            start = prefix.size();
            // "left" alone and "left40" are refused. The sign stays part of the number, so
            // "right-55" gives the offset -55.
            if (start >= word.size() || (word[start] != '+' && word[start] != '-'))
                return std::nullopt;
        }
    }
    const char* begin = word.data() + start;
    const char* end = word.data() + word.size();
    if (begin != end && *begin == '+')
        ++begin;  // from_chars does not take a leading '+'
    auto [ptr, ec] = std::from_chars(begin, end, x.offset);
    // Text after the number is refused, and so are "inf" and "nan", which from_chars accepts.
    if (ec != std::errc() || ptr != end || begin == end || !std::isfinite(x.offset))
        return std::nullopt;
    return x;
}

float resolveDesignX(const DesignX& x, const engine::Size& window) {
    const auto offset = static_cast<float>(x.offset);
    switch (x.edge) {
        case DesignEdge::Left:
            return windowLeftInDesign(window) + offset;
        case DesignEdge::Right:
            return windowRightInDesign(window) + offset;
        case DesignEdge::None:
            break;
    }
    return offset;
}

DesignX designXFromEdge(float x, DesignEdge edge, const engine::Size& window) {
    switch (edge) {
        case DesignEdge::Left:
            return {edge, static_cast<double>(x - windowLeftInDesign(window))};
        case DesignEdge::Right:
            return {edge, static_cast<double>(x - windowRightInDesign(window))};
        case DesignEdge::None:
            break;
    }
    return {edge, static_cast<double>(x)};
}

}  // namespace host
