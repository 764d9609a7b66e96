#pragma once

#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/texture.h"

// On a window of another shape than the 1024 x 768 design screen the scaled scene leaves bars
// at its sides (or above and below). This node fills each bar with the nearest edge of the
// room's picture stretched across it (its outermost column or row of pixels), so walls and
// floors seem to go on instead of being cut off by black. It lives in the game scene's space,
// behind everything the game adds.
class LetterboxFill : public engine::Node {
  public:
    static constexpr int kTag = 0x1B0C5;
    static constexpr int kZOrder = -(1 << 20);

    enum class Edge { Left, Right, Bottom, Top };

    // The picture's four edge strips (see edgeStrip), kept for filling the bars again when the
    // window changes shape: once a picture is on screen its pixels live in the backend only.
    struct EdgeStrips {
        engine::Image left;
        engine::Image right;
        engine::Image bottom;
        engine::Image top;
        static EdgeStrips of(const engine::Image& picture);
    };

    // `design` is the design screen in the parent's space, `visible` the part of that space the
    // window shows; `picture` is the room's picture drawn over `design`. Null when nothing of
    // the window lies outside the design screen.
    static LetterboxFill* create(const engine::Rect& design, const engine::Rect& visible,
                                 const engine::Image& picture);
    static LetterboxFill* create(const engine::Rect& design, const engine::Rect& visible,
                                 const EdgeStrips& strips);

    // The picture's outermost column (left, right; 1 pixel wide) or row (bottom, top; 1 pixel
    // high) on that side; one black pixel for an empty picture.
    static engine::Image edgeStrip(const engine::Image& picture, Edge edge);

  private:
    LetterboxFill() = default;
    void addBar(const engine::Rect& area, engine::Image strip);
};
