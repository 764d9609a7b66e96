/*
 * Draws coloured frames around the hotspot boards and pickable props of the running scene. The
 * overlay is itself a node of that scene, found by its tag, and toggle adds or removes it. On each
 * draw, outlineWindows gathers the PopupLayers below the scene and picks those to show, and
 * outlineLayer turns their boards and props into triangles in scene space. draw then maps the
 * triangles to the window and hands them to the backend in a single call.
 */
#include "host/game/OutlineOverlay.h"

#include <SDL_keycode.h>

#include <algorithm>

#include "GameLayer.h"
#include "NPC.h"
#include "PopupLayer.h"
#include "engine/director.h"
#include "engine/render_backend.h"
#include "engine/sprite.h"

namespace host {

const engine::Color4B OutlineOverlay::kBoardColour{255, 0, 255, 255};
const engine::Color4B OutlineOverlay::kPropColour{0, 255, 255, 255};

namespace {

// The four corners of a rectangle of `space`, in the scene's space.
std::vector<engine::Vec2> cornersInScene(const engine::Node* space, const engine::Rect& rect) {
    // Each corner is converted on its own, so a rotated or scaled space gives a correctly slanted
    // outline. The corners run around the rectangle from the lower left, the order addQuad relies
    // on.
    const float left = rect.origin.x;
    const float bottom = rect.origin.y;
    const float right = left + rect.size.width;
    const float top = bottom + rect.size.height;
    return {space->convertToWorldSpace({left, bottom}), space->convertToWorldSpace({right, bottom}),
            space->convertToWorldSpace({right, top}), space->convertToWorldSpace({left, top})};
}

void addQuad(std::vector<engine::Vertex>& vertices, engine::Vec2 a, engine::Vec2 b, engine::Vec2 c,
             engine::Vec2 d, engine::Color4B colour) {
    // Two triangles, a-b-c and a-c-d, share the diagonal a-c. The corners are repeated instead of
    // shared, so every quad adds six vertices.
    for (const engine::Vec2& corner : {a, b, c, a, c, d})
        vertices.push_back({corner, {}, colour});
}

// A frame of four bars inside the rectangle's edges, so the outline never covers what lies
// just outside the board.
void addFrame(std::vector<engine::Vertex>& vertices, const engine::Node* space,
              const engine::Rect& rect, engine::Color4B colour) {
    // At most half the rectangle, so bars on opposite sides meet but do not reach past the far
    // edge. A board 100 wide gets bars of 3, the right one starting at 97; a board 4 wide gets two
    // bars of 2 that fill it.
    const float w = std::min(OutlineOverlay::kLineWidth, rect.size.width / 2.f);
    const float h = std::min(OutlineOverlay::kLineWidth, rect.size.height / 2.f);
    const float x = rect.origin.x;
    const float y = rect.origin.y;
    const float width = rect.size.width;
    const float height = rect.size.height;
    const engine::Rect bars[] = {{x, y, width, h},
                                 {x, y + height - h, width, h},
                                 {x, y, w, height},
                                 {x + width - w, y, w, height}};
    for (const engine::Rect& bar : bars) {
        // The bars are laid out before the conversion, so the line width is measured in the
        // board's own space and scales with it.
        const auto c = cornersInScene(space, bar);
        addQuad(vertices, c[0], c[1], c[2], c[3], colour);
    }
}

}  // namespace

// Handed out autoreleased, so the caller does not own it; toggle gives it to the scene at once.
OutlineOverlay* OutlineOverlay::create() {
    auto* overlay = new OutlineOverlay();
    overlay->autorelease();
    return overlay;
}

// The scene is the only record of whether the overlay is on. When another scene runs, the outline
// is off there until it is toggled again.
bool OutlineOverlay::isShown() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && scene->getChildByTag(kTag);
}

bool OutlineOverlay::toggle() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene)
        return false;
    if (scene->getChildByTag(kTag)) {
        scene->removeChildByTag(kTag);
        return false;
    }
    scene->addChild(create(), kZOrder, kTag);
    return true;
}

void OutlineOverlay::registerKeys(KeyHandlerRegistry& keys) {
    keys.add(SDLK_F2, "outline hotspot boards and props", [] { toggle(); });
    keys.add(SDLK_o, "outline hotspot boards and props", [] { toggle(); });
}

// Boards and props are handled separately: a layer without a window still gets its props outlined,
// and null entries in either list are passed over.
void OutlineOverlay::outlineLayer(PopupLayer* layer, std::vector<engine::Vertex>& vertices) const {
    GameWind* wind = layer->getGameWind();
    if (wind) {
        // Boards of a pop-up live in its picture's space, those of a base window in the layer's.
        const engine::Node* space = wind->getType() == New_Pop && layer->getPopBase()
                                        ? static_cast<engine::Node*>(layer->getPopBase())
                                        : layer;
        for (NPC* npc : wind->getNPCs())
            if (npc)
                addFrame(vertices, space, npc->getMyBoard(), kBoardColour);
    }
    const auto& props = layer->getPickableItems();
    for (std::size_t i = 0; i < props.size(); ++i) {
        engine::Sprite* prop = props[i];
        // A prop's bounding box is in its parent's space, so a prop taken out of the scene has no
        // space to convert from and is left out.
        if (prop && prop->getParent())
            addFrame(vertices, prop->getParent(), prop->getBoundingBox(), kPropColour);
    }
}

// Walks the tree depth first and also descends into the layers it finds, so a pop-up nested in
// another window is collected too. `node` must not be null. The overlay skips itself.
void OutlineOverlay::collectWindows(engine::Node* node, std::vector<PopupLayer*>& layers) const {
    if (auto* layer = dynamic_cast<PopupLayer*>(node))
        layers.push_back(layer);
    for (engine::Node* child : node->getChildren())
        if (child != this)
            collectWindows(child, layers);
}

// Only what a tap can reach: while a close-up is open the room beneath takes no taps, so its
// boards are left out.
void OutlineOverlay::outlineWindows(engine::Node* scene,
                                    std::vector<engine::Vertex>& vertices) const {
    std::vector<PopupLayer*> layers;
    collectWindows(scene, layers);
    // A layer without a window is no close-up, so it is left out while one is open.
    const auto isCloseUp = [](PopupLayer* layer) {
        return layer->getGameWind() && layer->getGameWind()->getType() == New_Pop;
    };
    // Decided over all layers before drawing, because a close-up may come after its room in the
    // list. If several are open, all are outlined.
    const bool closeUpOpen = std::any_of(layers.begin(), layers.end(), isCloseUp);
    for (PopupLayer* layer : layers)
        if (!closeUpOpen || isCloseUp(layer))
            outlineLayer(layer, vertices);
}

void OutlineOverlay::draw(const engine::DrawContext& ctx) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || !ctx.backend)
        return;
    std::vector<engine::Vertex> vertices;
    outlineWindows(scene, vertices);
    if (vertices.empty())
        return;
    // The corners are in the scene's space; the overlay sits untransformed on the scene, so
    // its draw transform maps scene space to the window.
    for (engine::Vertex& vertex : vertices)
        vertex.position = ctx.world.apply(vertex.position);
    // The vertices already stand in triangle order, so the indices simply count up: one board
    // gives 4 bars of 6, which is 24 of each.
    std::vector<int> indices(vertices.size());
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<int>(i);
    // The null stands in place of a texture: the frames are plain colour.
    ctx.backend->drawTriangles(nullptr, vertices.data(), static_cast<int>(vertices.size()),
                               indices.data(), static_cast<int>(indices.size()));
}

}  // namespace host
