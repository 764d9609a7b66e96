#include "KroLayer.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/director.h"
#include "engine/log.h"

namespace {
// The thresholds count whole points, the distance truncated toward zero: |trunc(d)| <= slop is
// |d| < slop + 1. Compared in double, so any float (huge, infinite, NaN) gives a defined answer
// and a NaN or far-away point is never near.
bool withinWholePoints(float a, float b, int slop) {
    return std::fabs(static_cast<double>(a) - static_cast<double>(b)) < slop + 1.0;
}

bool within(const engine::Vec2& a, const engine::Vec2& b, int slop) {
    return withinWholePoints(a.x, b.x, slop) && withinWholePoints(a.y, b.y, slop);
}

long elapsedMillis(const engine::WallTime& from, const engine::WallTime& to) {
    return (static_cast<long>(to.seconds) - from.seconds) * 1000 + static_cast<long>(to.millis) -
           static_cast<long>(from.millis);
}
}  // namespace

KroLayer* KroLayer::create() {
    auto* layer = new KroLayer();
    layer->autorelease();
    return layer;
}

KroLayer::KroLayer() {
    setTouchEnabled(true);
    lastDownTime.seconds = 0;
    char buffer[512];
    now(buffer);
    engine::log("KroLayer created at %s", buffer);
}

KroLayer::~KroLayer() = default;

void KroLayer::kroClick(engine::Vec2) {}
void KroLayer::kroDoubleClickDown(engine::Vec2) {}
void KroLayer::kroTouchesBegan(engine::Vec2) {}
void KroLayer::kroTouchesMoved(engine::Vec2) {}
void KroLayer::kroTouchesEnded(engine::Vec2) {}
void KroLayer::kroTouchesCancelled(engine::Vec2) {}

void KroLayer::touchesBegan(const engine::TouchSet& touches) {
    if (touches.empty())
        return;
    downPoint = getFirstTouchGLPoint(touches);
    hasTouchDown = true;
    isDoubleClick = false;
    if (lastDownTime.seconds > 0) {
        const long elapsed = elapsedMillis(lastDownTime, currentTime());
        if (elapsed <= kDoubleClickMillis && within(lastDownPoint, downPoint, kDoubleClickSlop)) {
            isDoubleClick = true;
            kroDoubleClickDown(downPoint);
            // A third quick tap starts a new pair instead of making another double click.
            lastDownTime.seconds = 0;
        }
    }
    lastDownPoint = downPoint;
    if (!isDoubleClick) {
        lastDownTime = currentTime();
        kroTouchesBegan(downPoint);
    }
}

void KroLayer::touchesMoved(const engine::TouchSet& touches) {
    if (touches.empty())
        return;
    kroTouchesMoved(getFirstTouchGLPoint(touches));
}

void KroLayer::touchesEnded(const engine::TouchSet& touches) {
    if (touches.empty())
        return;
    const engine::Vec2 endPoint = getFirstTouchGLPoint(touches);
    if (hasTouchDown && !isDoubleClick && within(endPoint, downPoint, kClickSlop))
        kroClick(endPoint);
    kroTouchesEnded(endPoint);
}

void KroLayer::touchesCancelled(const engine::TouchSet& touches) {
    if (touches.empty())
        return;
    // A cancelled touch-down is no half of a later click or double click.
    hasTouchDown = false;
    lastDownTime.seconds = 0;
    kroTouchesCancelled(getFirstTouchGLPoint(touches));
}

void KroLayer::unregisterWithTouchDispatcher() {
    // A touch-down heard before the layer stopped listening belongs to no later release.
    hasTouchDown = false;
    engine::Layer::unregisterWithTouchDispatcher();
}

void KroLayer::now(char* buffer) {
    const engine::WallTime time = currentTime();
    const std::time_t seconds = time.seconds;
    std::tm local{};
    localtime_r(&seconds, &local);
    std::snprintf(buffer, 512, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d.%.3d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(time.millis));
}

engine::WallTime KroLayer::currentTime() {
    return engine::Director::getInstance()->getClock().wallTime();
}

engine::Vec2 KroLayer::getFirstTouchGLPoint(const engine::TouchSet& touches) {
    return engine::Director::getInstance()->convertToGL(touches.front()->getLocationInView());
}
