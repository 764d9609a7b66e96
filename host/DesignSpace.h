#pragma once

#include "engine/geometry.h"

namespace host {

// The game lays out every screen in a 1024 x 768 design space (origin bottom-left) and fits it
// to the window by scaling it to the window height and centring it horizontally.
inline constexpr engine::Size kDesignSize{1024.f, 768.f};

// Where a design point lands in the window, in GL points (origin bottom-left). This follows the
// game scene's own transform: a window-sized node with scale s = H / 768, anchor at its centre
// C = (W/2, H/2) and position P = ((1024 - W) / -2 * s, (768 - H) / -2 * s) placing its
// bottom-left corner, so world = P + C + (design - C) * s.
engine::Vec2 designToWorld(const engine::Vec2& design, const engine::Size& window);

// The design point a world (GL) point shows, the inverse of designToWorld.
engine::Vec2 worldToDesign(const engine::Vec2& world, const engine::Size& window);

// GL points to view points (origin top-left, y down), which is what touches carry.
engine::Vec2 worldToView(const engine::Vec2& world, const engine::Size& window);

inline engine::Vec2 designToView(const engine::Vec2& design, const engine::Size& window) {
    return worldToView(designToWorld(design, window), window);
}

}  // namespace host
