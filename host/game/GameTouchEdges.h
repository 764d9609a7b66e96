#pragma once

#include "engine/geometry.h"
#include "host/core/DesignSpace.h"

namespace host {

// Which window edge the game's screen keeps to at a world point: the inventory bar's buttons
// stand at the right edge, its items count from the left edge; everything else is laid out in
// design space.
DesignEdge gameTouchEdge(const engine::Vec2& world);

}  // namespace host
