#include "DeviceAdapter.h"

#include <algorithm>

#include "GameAssert.h"
#include "engine/director.h"
#include "engine/log.h"

bool g_NeedRetina = false;

DeviceAdapter* DeviceAdapter::getAdapter() {
    static DeviceAdapter* instance = new DeviceAdapter();
    return instance;
}

DeviceAdapter::DeviceAdapter() {
    initParms();
}

void DeviceAdapter::initParms() {
    winSize_ = engine::Director::getInstance()->getWinSize();
    if (winSize_.width <= 0.f || winSize_.height <= 0.f) {
        // A window without area would give a zero scale and divide by zero in
        // getDevelopPoint; lay the game out at design size instead.
        engine::log(
            "Error : DeviceAdapter::initParms window size [%.1f,%.1f] has no area, "
            "using the design size",
            static_cast<double>(winSize_.width), static_cast<double>(winSize_.height));
        winSize_ = engine::Size(kBaseWidth, kBaseHeight);
    }
    scaleX_ = winSize_.width / kBaseWidth;
    scaleY_ = winSize_.height / kBaseHeight;
    // The whole design screen stays in view: the smaller scale fits it into the window, and the
    // other direction gets room to spare (filled by the room's letterbox bars).
    pointScale_ = std::min(scaleX_, scaleY_);
    // Game scenes scale about the centre of a window-sized node, so these offsets move the
    // scaled design centre onto the window centre.
    offsetX_ = (kBaseWidth - winSize_.width) / -2.f * pointScale_;
    offsetY_ = (kBaseHeight - winSize_.height) / -2.f * pointScale_;
    sceneScale_ = pointScale_;
    if (g_NeedRetina)
        sceneScale_ *= 2.f;

    engine::log("\n=======================DeviceAdapter init=====================================");
    engine::log("winSize = [%.1f,%.1f],BaseWidth = %.1f,BaseHeight = %.1f",
                static_cast<double>(winSize_.width), static_cast<double>(winSize_.height),
                static_cast<double>(kBaseWidth), static_cast<double>(kBaseHeight));
    engine::log("scale = %.5f, so node scale = %f,pointScale = %f",
                static_cast<double>(pointScale_), static_cast<double>(sceneScale_),
                static_cast<double>(pointScale_));
    engine::log("=======================DeviceAdapter init=====================================\n");
}

void DeviceAdapter::setWorldOffset(const engine::Vec2& offset) {
    worldOffset_ = offset;
    worldOffsetSet_ = true;
}

engine::Vec2 DeviceAdapter::getDevelopPoint(const engine::Vec2& screenPoint) {
    if (!worldOffsetSet_) {
        GameAssert::raise("jni/../../Classes/DeviceAdapter", "getDevelopPoint", 72);
    }
    return {screenPoint.x / pointScale_ - worldOffset_.x / pointScale_,
            screenPoint.y / pointScale_ - worldOffset_.y / pointScale_};
}

engine::Rect DeviceAdapter::getVisibleDesignRect() const {
    const float width = winSize_.width / pointScale_;
    const float height = winSize_.height / pointScale_;
    return {(kBaseWidth - width) / 2.f, (kBaseHeight - height) / 2.f, width, height};
}
