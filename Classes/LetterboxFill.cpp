#include "LetterboxFill.h"

#include <utility>

#include "engine/sprite.h"

namespace {

// Bars thinner than this are rounding, not a letterbox.
constexpr float kSmallestBar = 0.5f;
// The bars reach this far under the room's picture (they are drawn behind it), so no pixel
// column is left unpainted where a bar meets the scaled picture.
constexpr float kOverlap = 2.f;

}  // namespace

engine::Image LetterboxFill::edgeStrip(const engine::Image& picture, Edge edge) {
    engine::Image strip;
    if (picture.empty() ||
        picture.rgba.size() < static_cast<std::size_t>(picture.width) * picture.height * 4) {
        strip.width = 1;
        strip.height = 1;
        strip.rgba = {0, 0, 0, 255};
        return strip;
    }
    const bool column = edge == Edge::Left || edge == Edge::Right;
    strip.width = column ? 1 : picture.width;
    strip.height = column ? picture.height : 1;
    const int count = column ? picture.height : picture.width;
    strip.rgba.reserve(static_cast<std::size_t>(count) * 4);
    for (int i = 0; i < count; ++i) {
        // Rows run top to bottom in the picture; the bottom edge is its last row.
        const int x = edge == Edge::Left ? 0 : edge == Edge::Right ? picture.width - 1 : i;
        const int y = edge == Edge::Top ? 0 : edge == Edge::Bottom ? picture.height - 1 : i;
        const std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 4;
        strip.rgba.insert(strip.rgba.end(), picture.rgba.begin() + at,
                          picture.rgba.begin() + at + 4);
        // The bar stands on the window's clear colour: an edge that fades out must not.
        strip.rgba.back() = 255;
    }
    return strip;
}

LetterboxFill::EdgeStrips LetterboxFill::EdgeStrips::of(const engine::Image& picture) {
    return {edgeStrip(picture, Edge::Left), edgeStrip(picture, Edge::Right),
            edgeStrip(picture, Edge::Bottom), edgeStrip(picture, Edge::Top)};
}

LetterboxFill* LetterboxFill::create(const engine::Rect& design, const engine::Rect& visible,
                                     const engine::Image& picture) {
    return create(design, visible, EdgeStrips::of(picture));
}

LetterboxFill* LetterboxFill::create(const engine::Rect& design, const engine::Rect& visible,
                                     const EdgeStrips& strips) {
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
                     strips.left);
    if (right >= kSmallestBar)
        fill->addBar(
            {design.getMaxX() - kOverlap, visible.getMinY(), right + kOverlap, visible.size.height},
            strips.right);
    if (bottom >= kSmallestBar)
        fill->addBar({design.getMinX(), visible.getMinY(), design.size.width, bottom + kOverlap},
                     strips.bottom);
    if (top >= kSmallestBar)
        fill->addBar(
            {design.getMinX(), design.getMaxY() - kOverlap, design.size.width, top + kOverlap},
            strips.top);
    return fill;
}

void LetterboxFill::addBar(const engine::Rect& area, engine::Image strip) {
    engine::Sprite* bar =
        engine::Sprite::createWithTexture(engine::Texture2D::createWithImage(std::move(strip)));
    const engine::Size size = bar->getContentSize();
    bar->setAnchorPoint({0.f, 0.f});
    bar->setPosition(area.origin);
    bar->setScaleX(area.size.width / size.width);
    bar->setScaleY(area.size.height / size.height);
    addChild(bar);
}
