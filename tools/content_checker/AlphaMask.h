#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace content_checker {

// Which pixels of a picture are drawn, read once from its PNG: a pixel counts as drawn when it
// is at least half opaque. The checker asks it how much of a hotspot's board the hotspot's
// picture actually shows.
class AlphaMask {
  public:
    // Null with `error` set when the file cannot be read as a picture.
    static std::optional<AlphaMask> load(const std::string& path, std::string& error);

    int width() const { return width_; }
    int height() const { return height_; }

    // The share (0 to 1) of `region` that is drawn when the picture stands with its bottom left
    // corner at `origin`. Both are in window points with y up, as boards are; pixels of the
    // region outside the picture count as not drawn.
    double drawnShare(const engine::Vec2& origin, const engine::Rect& region) const;

  private:
    AlphaMask(int width, int height, std::vector<bool> drawn)
        : width_(width), height_(height), drawn_(std::move(drawn)) {}

    int width_ = 0;
    int height_ = 0;
    std::vector<bool> drawn_;  // row by row from the top
};

}  // namespace content_checker
