#pragma once

#include "engine/geometry.h"

// High-resolution display switch; false, so the game runs in normal resolution.
extern bool g_NeedRetina;

// Maps the 1024 x 768 design screen to the real window: the scale that fits the whole design
// screen into the window (pillarbox for wider windows, letterbox for narrower ones: nothing of
// the design screen is ever cut off), the offsets that place the scaled scene, and
// screen-to-design conversion.
class DeviceAdapter {
  public:
    static constexpr float kBaseWidth = 1024.f;
    static constexpr float kBaseHeight = 768.f;

    // Measures the engine's window size on the first call.
    static DeviceAdapter* getAdapter();
    // Measures the engine's window size again, after the window took another size.
    void remeasure() { initParms(); }

    float getSceneScale() const { return sceneScale_; }
    float getPointScale() const { return pointScale_; }
    float getOffsetX() const { return offsetX_; }
    float getOffsetY() const { return offsetY_; }
    engine::Vec2 getSceneOffset() const { return {offsetX_, offsetY_}; }

    // The part of the design space the window shows: the design screen and the bars of room
    // around it.
    engine::Rect getVisibleDesignRect() const;

    // The screen position of the game scene's origin; every built scene sets it.
    void setWorldOffset(const engine::Vec2& offset);
    // A screen point in the design coordinates of the last scene that set the world offset.
    engine::Vec2 getDevelopPoint(const engine::Vec2& screenPoint);

  private:
    DeviceAdapter();
    void initParms();

    engine::Size winSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float pointScale_ = 1.f;
    float sceneScale_ = 1.f;
    float offsetX_ = 0.f;
    float offsetY_ = 0.f;
    engine::Vec2 worldOffset_;
    bool worldOffsetSet_ = false;
};
