#pragma once

#include "engine/clock.h"
#include "engine/geometry.h"
#include "engine/layer.h"
#include "engine/touch.h"

// The gesture base of every touchable screen layer. It follows the first touch of each reported
// set and turns the raw touches into began / moved / ended, a click (the release lands near the
// touch-down) and a double click (a touch-down soon after and near the previous one).
class KroLayer : public engine::Layer {
  public:
    // A click ends within this distance of its touch-down on each axis (whole points).
    static constexpr int kClickSlop = 19;
    // A double click goes down within this distance of the previous touch-down on each axis.
    static constexpr int kDoubleClickSlop = 15;
    // ... and within this many milliseconds of it.
    static constexpr long kDoubleClickMillis = 500;

    static KroLayer* create();
    KroLayer();
    ~KroLayer() override;

    virtual void kroClick(engine::Vec2 point);
    virtual void kroDoubleClickDown(engine::Vec2 point);
    virtual void kroTouchesBegan(engine::Vec2 point);
    virtual void kroTouchesMoved(engine::Vec2 point);
    virtual void kroTouchesEnded(engine::Vec2 point);
    // The platform took the touch away: no click, no release; undo what the touch started.
    virtual void kroTouchesCancelled(engine::Vec2 point);

    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;
    void touchesCancelled(const engine::TouchSet& touches) override;
    void unregisterWithTouchDispatcher() override;

    // Writes the local time as "YYYY-MM-DD hh:mm:ss.mmm" into a buffer of at least 512 bytes.
    static void now(char* buffer);
    // The engine clock's seconds-and-milliseconds reading.
    static engine::WallTime currentTime();
    // The first touch of the set in GL coordinates.
    static engine::Vec2 getFirstTouchGLPoint(const engine::TouchSet& touches);

  protected:
    bool isDoubleClick = false;
    engine::Vec2 lastDownPoint;
    engine::WallTime lastDownTime;  // seconds 0: no previous touch-down
    engine::Vec2 downPoint;
    // A touch-down reached this layer since it last started listening. A layer whose touch is
    // switched back on in the middle of a touch hears that touch's release without its
    // touch-down; such a release is no click.
    bool hasTouchDown = false;
};
