/*
 * Converts points between the design space, the window's GL points and its top-left view points.
 */
#include "DesignSpace.h"

namespace host {

engine::Vec2 designToWorld(const engine::Vec2& design, const engine::Size& window) {
    const float scale = window.height / kDesignSize.height;
    // In a 1920 x 768 window the scale is 1, position is (448, 0) and centre (960, 384), so design
    // x 0 lands at 448 and 1024 at 1472, leaving equal margins.
    const engine::Vec2 position((kDesignSize.width - window.width) / -2.f * scale,
                                (kDesignSize.height - window.height) / -2.f * scale);
    const engine::Vec2 centre(window.width / 2.f, window.height / 2.f);
    return position + centre + (design - centre) * scale;
}

engine::Vec2 worldToDesign(const engine::Vec2& world, const engine::Size& window) {
    const float scale = window.height / kDesignSize.height;
    const engine::Vec2 origin = designToWorld(engine::Vec2(0.f, 0.f), window);
    return (world - origin) * (1.f / scale);
}

engine::Vec2 worldToView(const engine::Vec2& world, const engine::Size& window) {
    return {world.x, window.height - world.y};
}

}  // namespace host
