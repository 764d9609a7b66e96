#include "LetterboxFill.h"

#include "engine/layer.h"
#include "engine/texture.h"

namespace {

// Bars thinner than this are rounding, not a letterbox.
constexpr float kSmallestBar = 0.5f;
// The bars reach this far under the room's picture (they are drawn behind it), so no pixel
// column is left unpainted where a bar meets the scaled picture.
constexpr float kOverlap = 2.f;

}  // namespace

engine::Color4B LetterboxFill::edgeColour(const engine::Image& picture, Edge edge) {
    if (picture.empty() ||
        picture.rgba.size() < static_cast<std::size_t>(picture.width) * picture.height * 4)
        return engine::Color4B{0, 0, 0, 255};
    const bool column = edge == Edge::Left || edge == Edge::Right;
    const int count = column ? picture.height : picture.width;
    unsigned long sum[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) {
        // Rows run top to bottom in the picture; the bottom edge is its last row.
        const int x = edge == Edge::Left ? 0 : edge == Edge::Right ? picture.width - 1 : i;
        const int y = edge == Edge::Top ? 0 : edge == Edge::Bottom ? picture.height - 1 : i;
        const std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 4;
        for (int c = 0; c < 3; ++c)
            sum[c] += picture.rgba[at + c];
    }
    auto average = [count](unsigned long total) {
        return static_cast<std::uint8_t>(total / static_cast<unsigned long>(count));
    };
    return engine::Color4B{average(sum[0]), average(sum[1]), average(sum[2]), 255};
}

LetterboxFill* LetterboxFill::create(const engine::Rect& design, const engine::Rect& visible,
                                     const engine::Image& picture) {
    const float left = design.getMinX() - visible.getMinX();
    const float right = visible.getMaxX() - design.getMaxX();
    const float bottom = design.getMinY() - visible.getMinY();
    const float top = visible.getMaxY() - design.getMaxY();
    if (left < kSmallestBar && right < kSmallestBar && bottom < kSmallestBar && top < kSmallestBar)
        return nullptr;
    auto* fill = new LetterboxFill();
    fill->autorelease();
    // The side bars run the visible height; the bars above and below fill between them.
    if (left >= kSmallestBar)
        fill->addBar({visible.getMinX(), visible.getMinY(), left + kOverlap, visible.size.height},
                     edgeColour(picture, Edge::Left));
    if (right >= kSmallestBar)
        fill->addBar(
            {design.getMaxX() - kOverlap, visible.getMinY(), right + kOverlap, visible.size.height},
            edgeColour(picture, Edge::Right));
    if (bottom >= kSmallestBar)
        fill->addBar({design.getMinX(), visible.getMinY(), design.size.width, bottom + kOverlap},
                     edgeColour(picture, Edge::Bottom));
    if (top >= kSmallestBar)
        fill->addBar(
            {design.getMinX(), design.getMaxY() - kOverlap, design.size.width, top + kOverlap},
            edgeColour(picture, Edge::Top));
    return fill;
}

void LetterboxFill::addBar(const engine::Rect& area, engine::Color4B colour) {
    engine::LayerColor* bar = engine::LayerColor::create(colour);
    bar->setContentSize(area.size);
    bar->setPosition(area.origin);
    addChild(bar);
}
