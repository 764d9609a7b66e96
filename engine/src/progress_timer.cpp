/*
 * Draws part of a sprite's texture in proportion to a percentage, as a bar or as a clockwise pie.
 * The timer retains the sprite but uses it only as a source of texture, texture rectangle and
 * colour. At each draw, addBar or addRadial describes the visible shape in unit-square
 * coordinates, UnitSquareMesh turns it into world positions and texture coordinates, and the
 * triangles go to the backend in one call.
 */
#include "engine/progress_timer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/director.h"
#include "engine/render_backend.h"

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    timer->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (sprite) {
        sprite->retain();
        timer->sprite_ = sprite;
        // The size is taken once, here; a later change of the sprite's size doesn't reach the
        // timer.
        timer->setContentSize(sprite->getContentSize());
    }
    timer->autorelease();
    return timer;
}

ProgressTimer::~ProgressTimer() {
    if (sprite_)
        sprite_->release();
}

void ProgressTimer::setPercentage(float percent) {
    percentage_ = std::clamp(percent, 0.f, 100.f);
}

namespace {

// Maps points of the unit square (origin bottom-left) onto the node and onto the sprite's
// texture rectangle, and collects the triangles to draw.
class UnitSquareMesh {
  public:
    UnitSquareMesh(const DrawContext& ctx, const Size& size, const Texture2D& texture,
                   const Rect& textureRect, Color4B colour)
        : ctx_(ctx), size_(size), colour_(colour) {
        const float scale = Director::getInstance()->getContentScaleFactor();
        const float wide = static_cast<float>(texture.getPixelsWide());
        const float high = static_cast<float>(texture.getPixelsHigh());
        // The rectangle is scaled to pixels and then divided by the texture's size. With scale 2
        // and a texture 128 pixels wide, x 16 and width 32 give 0.25 and 0.5.
        uvLeft_ = textureRect.origin.x * scale / wide;
        uvTop_ = textureRect.origin.y * scale / high;
        uvWidth_ = textureRect.size.width * scale / wide;
        uvHeight_ = textureRect.size.height * scale / high;
    }

    int add(const Vec2& unit) {
        const Vec2 local(unit.x * size_.width, unit.y * size_.height);
        // Unit y grows upwards but v grows downwards, so y = 1 takes the top edge of the
        // rectangle.
        const Vec2 uv(uvLeft_ + unit.x * uvWidth_, uvTop_ + (1.f - unit.y) * uvHeight_);
        vertices_.push_back({ctx_.world.apply(local), uv, colour_});
        return static_cast<int>(vertices_.size()) - 1;
    }
    void triangle(int a, int b, int c) { indices_.insert(indices_.end(), {a, b, c}); }

    void draw(Texture2D* texture) {
        if (indices_.empty())
            return;
        ctx_.backend->drawTriangles(texture, vertices_.data(), static_cast<int>(vertices_.size()),
                                    indices_.data(), static_cast<int>(indices_.size()));
    }

  private:
    // Held by reference, so the context must outlive the mesh.
    const DrawContext& ctx_;
    Size size_;
    Color4B colour_;
    float uvLeft_ = 0.f, uvTop_ = 0.f, uvWidth_ = 1.f, uvHeight_ = 1.f;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

// Bar: along each growing axis the visible extent is the fraction, placed so that it grows
// out of the mid-point (from the left edge for 0, the right edge for 1, both ways for 0.5).
void addBar(UnitSquareMesh& mesh, float fraction, const Vec2& midpoint, const Vec2& rate) {
    auto span = [fraction](float mid, float growth) {
        // A growth of 0 keeps the axis full. With growth 1, fraction 0.25 and mid 0.5, the extent
        // is 0.25 and the span runs from 0.375 to 0.625.
        const float extent = (1.f - growth) + growth * fraction;
        const float start = std::clamp(mid, 0.f, 1.f) * (1.f - extent);
        return std::pair{start, start + extent};
    };
    const auto [x0, x1] = span(midpoint.x, std::clamp(rate.x, 0.f, 1.f));
    const auto [y0, y1] = span(midpoint.y, std::clamp(rate.y, 0.f, 1.f));
    if (x1 <= x0 || y1 <= y0)
        return;
    const int a = mesh.add({x0, y0}), b = mesh.add({x1, y0});
    const int c = mesh.add({x1, y1}), d = mesh.add({x0, y1});
    mesh.triangle(a, b, c);
    mesh.triangle(a, c, d);
}

// Where a ray from `centre` at `angle` (radians clockwise from twelve o'clock) leaves the
// unit square.
Vec2 edgePoint(const Vec2& centre, float angle) {
    const float dx = std::sin(angle), dy = std::cos(angle);
    auto reach = [](float from, float d) {
        // A ray parallel to an axis never meets the sides across it, so infinity leaves the choice
        // to the other axis and avoids a division by about zero.
        if (std::fabs(d) < 1e-6f)
            return INFINITY;
        return ((d > 0.f ? 1.f : 0.f) - from) / d;
    };
    const float t = std::min(reach(centre.x, dx), reach(centre.y, dy));
    return {std::clamp(centre.x + dx * t, 0.f, 1.f), std::clamp(centre.y + dy * t, 0.f, 1.f)};
}

// Radial: a fan around the centre, from twelve o'clock clockwise through the corners that
// the sweep passes, to the end of the sweep.
void addRadial(UnitSquareMesh& mesh, float fraction, const Vec2& centre) {
    constexpr float kTurn = 2.f * std::numbers::pi_v<float>;
    const float sweep = fraction * kTurn;
    const Vec2 corners[4] = {{1.f, 1.f}, {1.f, 0.f}, {0.f, 0.f}, {0.f, 1.f}};  // clockwise
    std::vector<Vec2> rim{edgePoint(centre, 0.f)};
    for (const Vec2& corner : corners) {
        // With x as the first argument, the angle counts clockwise from straight up. Negative
        // results, on the left side, move up by a full turn to compare with the sweep.
        float angle = std::atan2(corner.x - centre.x, corner.y - centre.y);
        if (angle < 0.f)
            angle += kTurn;
        if (angle < sweep)
            rim.push_back(corner);
    }
    // For a centre of (0.5, 0.5) and fraction 0.5, the rim is (0.5, 1), (1, 1), (1, 0) and (0.5,
    // 0), which makes three triangles.
    rim.push_back(edgePoint(centre, sweep));
    const int hub = mesh.add(centre);
    int previous = mesh.add(rim.front());
    for (std::size_t i = 1; i < rim.size(); ++i) {
        const int next = mesh.add(rim[i]);
        mesh.triangle(hub, previous, next);
        previous = next;
    }
}

}  // namespace

void ProgressTimer::draw(const DrawContext& ctx) {
    if (!ctx.backend || !sprite_ || percentage_ <= 0.f)
        return;
    Texture2D* texture = sprite_->getTexture();
    if (!texture || texture->getImage().empty())
        return;
    const Color3B& tint = sprite_->getColor();
    // The colour comes from the sprite, but the opacity is the timer's own.
    UnitSquareMesh mesh(ctx, contentSize_, *texture, sprite_->getTextureRect(),
                        Color4B{tint.r, tint.g, tint.b, opacity_});
    const float fraction = percentage_ / 100.f;
    if (type_ == Type::Bar) {
        addBar(mesh, fraction, midpoint_, changeRate_);
    } else {
        // The centre is clamped because edgePoint expects a start inside the square; from outside,
        // the distance to a side could come out negative.
        addRadial(mesh, fraction,
                  Vec2(std::clamp(midpoint_.x, 0.f, 1.f), std::clamp(midpoint_.y, 0.f, 1.f)));
    }
    mesh.draw(texture);
}

}  // namespace engine
