#pragma once

#include <vector>

#include "engine/color.h"
#include "engine/node.h"
#include "engine/render_backend.h"
#include "host/core/KeyHandlerRegistry.h"

class PopupLayer;

namespace host {

// A tool for content authors: drawn above the whole running scene, it outlines every hotspot
// board a tap can reach (the close-up's while one is open, else the room's) (each in its own space:
// the pop-up's picture, or the design space of a base window) and every pickable prop picture, so
// misplaced boards show at a glance. It is rebuilt from the scene on every frame, so it follows
// pop-ups opening and closing.
class OutlineOverlay : public engine::Node {
  public:
    // Above everything the game adds to its scenes.
    static constexpr int kZOrder = 1 << 30;
    static constexpr int kTag = 0x0E1F2;
    static constexpr float kLineWidth = 3.f;
    static const engine::Color4B kBoardColour;
    static const engine::Color4B kPropColour;

    static OutlineOverlay* create();

    // Adds the overlay to the running scene, or removes it when it is there. Returns whether
    // the overlay is shown afterwards (false also when no scene is running).
    static bool toggle();
    static bool isShown();
    // The keys of the window host that toggle the overlay: F2 and "o".
    static void registerKeys(KeyHandlerRegistry& keys);

    void draw(const engine::DrawContext& ctx) override;

  private:
    OutlineOverlay() = default;
    void collectWindows(engine::Node* node, std::vector<PopupLayer*>& layers) const;
    void outlineWindows(engine::Node* scene, std::vector<engine::Vertex>& vertices) const;
    void outlineLayer(PopupLayer* layer, std::vector<engine::Vertex>& vertices) const;
};

}  // namespace host
