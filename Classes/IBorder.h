#pragma once

#include <vector>

#include "engine/geometry.h"

// Something with an outline made of rectangles, for the overlap helpers of SpriteHelper.
class IBorder {
  public:
    virtual ~IBorder() = default;
    // The border in the local coordinates of the object's node.
    virtual std::vector<engine::Rect> getBorderRects() const = 0;
};
