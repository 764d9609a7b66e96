/*
 * Draws one rectangle of a texture as a quad of two triangles. The factories fill a new sprite
 * through setTexture, setTextureRect and setDisplayFrame and return it autoreleased, so a caller
 * that keeps it must retain it. The sprite holds its own reference on the texture, but copies the
 * area and rotation out of a SpriteFrame and keeps no link to the frame. At draw time the area,
 * stored in points, becomes texture coordinates, and the quad's size comes from the content size
 * that setTextureRect sets.
 */
#include "engine/sprite.h"

#include <utility>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/render_backend.h"
#include "engine/sprite_frame.h"
#include "engine/texture_cache.h"

namespace engine {

namespace {

// The texture rectangle in 0..1 texture coordinates (origin top-left).
struct UvRect {
    float left, top, right, bottom;
};

// Points times the content scale give pixels, and pixels over the texture size give 0..1. With
// scale 2, a texture 256 pixels wide and a rect at x 32 of width 64, left is 64/256 = 0.25 and
// right is (64 + 128)/256 = 0.75.
UvRect uvRectFor(const Texture2D& texture, const Rect& rectInPoints, bool rotated) {
    const float scale = Director::getInstance()->getContentScaleFactor();
    const float wide = static_cast<float>(texture.getPixelsWide());
    const float high = static_cast<float>(texture.getPixelsHigh());
    // A rotated frame lies turned by a quarter in the atlas, so its atlas area is h x w.
    const float w = rotated ? rectInPoints.size.height : rectInPoints.size.width;
    const float h = rotated ? rectInPoints.size.width : rectInPoints.size.height;
    const float x = rectInPoints.origin.x * scale;
    const float y = rectInPoints.origin.y * scale;
    return {x / wide, y / high, (x + w * scale) / wide, (y + h * scale) / high};
}

}  // namespace

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    sprite->autorelease();
    return sprite;
}

// The result of initWithFile is not passed on: when the picture can't be loaded, the caller still
// gets a sprite, one without a texture.
Sprite* Sprite::create(const std::string& path) {
    auto* sprite = new Sprite();
    sprite->initWithFile(path);
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* sprite = new Sprite();
    sprite->setTexture(texture);
    if (texture)
        sprite->setTextureRect(Rect(Vec2(), texture->getContentSize()));
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* sprite = new Sprite();
    sprite->setTexture(texture);
    sprite->setTextureRect(rect);
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* sprite = new Sprite();
    if (frame)
        sprite->setDisplayFrame(frame);
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = Director::getInstance()->getSpriteFrameCache()->getSpriteFrame(name);
    if (!frame)
        log("Sprite::createWithSpriteFrameName can not find the frame : %s", name.c_str());
    return createWithSpriteFrame(frame);
}

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Sprite::~Sprite() {
    if (texture_)
        texture_->release();
}

bool Sprite::initWithFile(const std::string& path) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(path);
    // setTextureRect leaves the rotation alone, so a flag left by an earlier rotated frame has to
    // be cleared here or it would turn the new picture.
    rectRotated_ = false;
    if (!texture) {
        log("Sprite::initWithFile can not find the file : %s", path.c_str());
        setTexture(nullptr);
        setTextureRect(Rect());
        return false;
    }
    setTexture(texture);
    setTextureRect(Rect(Vec2(), texture->getContentSize()));
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_)
        return;
    // The new texture is retained before the old one is released, so nothing that release sets off
    // can free it first.
    if (texture)
        texture->retain();
    if (texture_)
        texture_->release();
    texture_ = texture;
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    setTexture(frame->getTexture());
    rectRotated_ = frame->isRotated();
    setTextureRect(frame->getRect());
}

// Textures are compared by address and areas by value, so another frame object with the same
// texture and rect also counts as displayed.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_ && frame->getRect() == rect_;
}

void Sprite::draw(const DrawContext& ctx) {
    if (!ctx.backend || !texture_ || texture_->getImage().empty())
        return;
    const float w = contentSize_.width;
    const float h = contentSize_.height;
    const UvRect uv = uvRectFor(*texture_, rect_, rectRotated_);
    const Color4B colour{color_.r, color_.g, color_.b, opacity_};
    // Corners bottom-left, bottom-right, top-right, top-left of the quad.
    Vertex vertices[4] = {
        {ctx.world.apply(Vec2(0.f, 0.f)), {uv.left, uv.bottom}, colour},
        {ctx.world.apply(Vec2(w, 0.f)), {uv.right, uv.bottom}, colour},
        {ctx.world.apply(Vec2(w, h)), {uv.right, uv.top}, colour},
        {ctx.world.apply(Vec2(0.f, h)), {uv.left, uv.top}, colour},
    };
    if (rectRotated_) {
        // The picture lies turned a quarter clockwise in the atlas: its bottom-left corner is
        // the atlas area's top-left, its bottom-right the area's bottom-left, and so on.
        vertices[0].uv = {uv.left, uv.top};
        vertices[1].uv = {uv.left, uv.bottom};
        vertices[2].uv = {uv.right, uv.bottom};
        vertices[3].uv = {uv.right, uv.top};
    }
    // The flips swap texture coordinates, not positions, and come after the rotation step. By then
    // each vertex carries its proper corner of the picture, so the same swaps serve rotated and
    // upright frames.
    if (flipX_) {
        std::swap(vertices[0].uv, vertices[1].uv);
        std::swap(vertices[2].uv, vertices[3].uv);
    }
    if (flipY_) {
        std::swap(vertices[0].uv, vertices[3].uv);
        std::swap(vertices[1].uv, vertices[2].uv);
    }
    static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    ctx.backend->drawTriangles(texture_, vertices, 4, kQuadIndices, 6);
}

}  // namespace engine
