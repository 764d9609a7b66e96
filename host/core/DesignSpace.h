#pragma once

#include <optional>
#include <string>

#include "engine/geometry.h"

namespace host {

// The game lays out every screen in a 1024 x 768 design space (origin bottom-left) and fits it
// whole into the window, centred: scaled to the window height when the window is wider than
// 4:3, to its width when it is narrower.
inline constexpr engine::Size kDesignSize{1024.f, 768.f};

// The scale of that fit: the smaller of W / 1024 and H / 768.
float designScale(const engine::Size& window);

// Where a design point lands in the window, in GL points (origin bottom-left). This follows the
// game scene's own transform: a window-sized node with scale s = designScale, anchor at its centre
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

// Where a touch in the window (view points) lands in design space.
engine::Vec2 viewToDesign(const engine::Vec2& view, const engine::Size& window);

// Windows wider or narrower than 4:3 show more or less than the design width, and parts of the
// screen (the inventory bar's items and buttons) keep to the window's edges rather than to the
// design space. An x coordinate can therefore be tied to an edge: "left+40" is 40 design
// points right of the window's left edge, "right-55" 55 points left of its right edge.
enum class DesignEdge { None, Left, Right };

struct DesignX {
    DesignEdge edge = DesignEdge::None;
    double offset = 0.0;  // the x itself for DesignEdge::None
};

// The design x of the window's left and right edges.
float windowLeftInDesign(const engine::Size& window);
float windowRightInDesign(const engine::Size& window);
// "512", "left+40", "right-55" (the sign is required after an edge); nothing for other words.
std::optional<DesignX> parseDesignX(const std::string& word);
float resolveDesignX(const DesignX& x, const engine::Size& window);
// The same x tied to an edge: the offset from that edge.
DesignX designXFromEdge(float x, DesignEdge edge, const engine::Size& window);

}  // namespace host
