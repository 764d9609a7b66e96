#pragma once

#include "engine/sprite.h"

namespace engine {

// Shows a part of a sprite by percentage: a bar growing from the mid-point along the change
// rate, or a radial sector sweeping clockwise from twelve o'clock.
class ProgressTimer : public Node {
  public:
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;

    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    void setPercentage(float percent);
    float getPercentage() const { return percentage_; }
    // Bar only: where the bar starts (0..1 per axis) and which axes grow (0 or 1 per axis).
    void setMidpoint(const Vec2& p) { midpoint_ = p; }
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& r) { changeRate_ = r; }
    const Vec2& getBarChangeRate() const { return changeRate_; }
    Sprite* getSprite() const { return sprite_; }

    void draw(const DrawContext& ctx) override;

  private:
    Sprite* sprite_ = nullptr;  // retained, not a child
    Type type_ = Type::Radial;
    float percentage_ = 0.f;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1.f, 1.f};
};

}  // namespace engine
