/*
 * Tests the bar's four buttons before its board, so a point on both counts as the right edge. A
 * point on neither, or a bar that is missing or has no parent, gives None.
 */
#include "host/game/GameTouchEdges.h"

#include "GameDirector.h"
#include "ToolLayer.h"
#include "engine/menu.h"

namespace host {

namespace {

// The bounding box is in the parent's space, so the world point is converted there first; a
// missing, hidden or parentless button never matches.
bool isOnButton(const engine::Node* button, const engine::Vec2& world) {
    if (!button || !button->isVisible() || !button->getParent())
        return false;
    return button->getBoundingBox().containsPoint(button->getParent()->convertToNodeSpace(world));
}

}  // namespace

DesignEdge gameTouchEdge(const engine::Vec2& world) {
    ToolLayer* bar = GameDirector::getDirector()->getToolLayer();
    if (!bar || !bar->getParent())
        return DesignEdge::None;
    for (const engine::Node* button : {static_cast<const engine::Node*>(bar->getPackageButton()),
                                       static_cast<const engine::Node*>(bar->getRestartButton()),
                                       static_cast<const engine::Node*>(bar->getExitButton()),
                                       static_cast<const engine::Node*>(bar->getHomeButton())}) {
        if (isOnButton(button, world))
            return DesignEdge::Right;
    }
    // The board, not the items: an item being dragged follows the finger out of the bar.
    if (bar->isPointInBar(world))
        return DesignEdge::Left;
    return DesignEdge::None;
}

}  // namespace host
