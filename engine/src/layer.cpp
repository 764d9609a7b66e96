/*
 * Implements the window-filling nodes: a layer that can take touches, a layer that paints one
 * colour, and the scene. A layer joins the touch dispatcher when it is both touch-enabled and
 * running, and registered_ keeps it from joining twice. The create functions return autoreleased
 * objects, which must be retained or given to an owner to last.
 */
#include "engine/layer.h"

#include "engine/director.h"
#include "engine/render_backend.h"

namespace engine {

namespace {

// Full-window nodes: the window's size, the centre as pivot, the position at the bottom-left.
void makeFullWindow(Node& node) {
    // Read once at construction, so a later setWinSize does not resize layers and scenes that
    // already exist.
    node.setContentSize(Director::getInstance()->getWinSize());
    node.setAnchorPoint(Vec2(0.5f, 0.5f));
    node.setIgnoreAnchorPointForPosition(true);
}

TouchDispatcher* dispatcher() {
    return Director::getInstance()->getTouchDispatcher();
}

}  // namespace

Layer* Layer::create() {
    auto* layer = new Layer();
    layer->autorelease();
    return layer;
}

Layer::Layer() {
    makeFullWindow(*this);
}

Layer::~Layer() = default;

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled)
        return;
    touchEnabled_ = enabled;
    // Outside a running scene only the wish is stored, and onEnter acts on it.
    if (!running_)
        return;
    if (enabled && !registered_) {
        registerWithTouchDispatcher();
        registered_ = true;
    } else if (!enabled && registered_) {
        unregisterWithTouchDispatcher();
        registered_ = false;
    }
}

void Layer::registerWithTouchDispatcher() {
    dispatcher()->addStandardDelegate(this, this, 0);
}

void Layer::unregisterWithTouchDispatcher() {
    dispatcher()->removeDelegate(this);
}

void Layer::onEnter() {
    if (touchEnabled_ && !registered_) {
        registerWithTouchDispatcher();
        registered_ = true;
    }
    Node::onEnter();
}

void Layer::onExit() {
    // touchEnabled_ keeps its value, so entering again registers again. Without this step the
    // dispatcher would go on sending touches to a layer that has left.
    if (registered_) {
        unregisterWithTouchDispatcher();
        registered_ = false;
    }
    Node::onExit();
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    layer->setColor(Color3B{color.r, color.g, color.b});
    // The node colour has no alpha, so alpha travels as opacity and draw joins the two again.
    layer->setOpacity(color.a);
    layer->autorelease();
    return layer;
}

void LayerColor::draw(const DrawContext& ctx) {
    if (!ctx.backend)
        return;
    const float w = contentSize_.width;
    const float h = contentSize_.height;
    const Color4B fill{color_.r, color_.g, color_.b, opacity_};
    // Corners run from bottom-left to bottom-right, top-right and top-left, already in world
    // coordinates. The second texture coordinate is 1 at the bottom and 0 at the top.
    const Vertex vertices[4] = {
        {ctx.world.apply(Vec2(0.f, 0.f)), Vec2(0.f, 1.f), fill},
        {ctx.world.apply(Vec2(w, 0.f)), Vec2(1.f, 1.f), fill},
        {ctx.world.apply(Vec2(w, h)), Vec2(1.f, 0.f), fill},
        {ctx.world.apply(Vec2(0.f, h)), Vec2(0.f, 0.f), fill},
    };
    // Two triangles share the diagonal from corner 0 to corner 2.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    ctx.backend->drawTriangles(nullptr, vertices, 4, indices, 6);
}

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->autorelease();
    return scene;
}

Scene::Scene() {
    makeFullWindow(*this);
}

}  // namespace engine
