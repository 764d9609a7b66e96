/*
 * Builds one scene from generated pictures and text, and hands it to the director.
 * didFinishLaunching() takes the window size once and passes it to the helpers, which place tiles
 * and labels as fractions of it. The touch layer is added with the highest order and only reports
 * to the log. The two background callbacks stop and restart the director's animation.
 */
#include "host/core/DemoApplication.h"

#include "engine/action.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace host {

namespace {

using engine::Vec2;

const char* phaseName(engine::TouchPhase phase) {
    switch (phase) {
        case engine::TouchPhase::Began:
            return "began";
        case engine::TouchPhase::Moved:
            return "moved";
        case engine::TouchPhase::Ended:
            return "ended";
        case engine::TouchPhase::Cancelled:
            return "cancelled";
    }
    // Reached only by a value outside the four phases; the switch has no default.
    return "?";
}

// Logs the touches it receives, so a script run shows where its taps landed.
class TouchLogLayer : public engine::Layer {
  public:
    // Follows the engine's create() convention: the new layer is autoreleased, so the caller must
    // add it to a parent to keep it.
    static TouchLogLayer* create() {
        auto* layer = new TouchLogLayer();
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    void touchesBegan(const engine::TouchSet& t) override { report(engine::TouchPhase::Began, t); }
    void touchesMoved(const engine::TouchSet& t) override { report(engine::TouchPhase::Moved, t); }
    void touchesEnded(const engine::TouchSet& t) override { report(engine::TouchPhase::Ended, t); }
    void touchesCancelled(const engine::TouchSet& t) override {
        report(engine::TouchPhase::Cancelled, t);
    }

  private:
    // One line for each touch in the set, so two fingers moving together give two lines.
    static void report(engine::TouchPhase phase, const engine::TouchSet& touches) {
        for (engine::Touch* touch : touches) {
            const Vec2 gl = touch->getLocation();
            engine::log("DemoApplication touch %s at (%.1f, %.1f)", phaseName(phase), gl.x, gl.y);
        }
    }
};

// A plain square texture, so the demo needs no content files.
engine::Texture2D* solidTexture(int side, engine::Color4B color) {
    engine::Image image;
    image.width = side;
    image.height = side;
    // The cast comes first so that the whole product is computed as size_t. A side of 96 reserves
    // 96 * 96 * 4 = 36864 bytes, four for each pixel.
    image.rgba.reserve(static_cast<std::size_t>(side) * side * 4);
    for (int i = 0; i < side * side; ++i) {
        image.rgba.insert(image.rgba.end(), {color.r, color.g, color.b, color.a});
    }
    return engine::Texture2D::createWithImage(std::move(image));
}

void addTiles(engine::Node* parent, const engine::Size& win) {
    const engine::Color4B colours[] = {
        {214, 96, 77, 255}, {240, 200, 90, 255}, {92, 170, 140, 255}};
    // Quarters of the width leave equal gaps around three tiles: in a 1024 wide window they stand
    // at x = 256, 512 and 768.
    const float spacing = win.width / 4.f;
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* tile = engine::Sprite::createWithTexture(solidTexture(96, colours[i]));
        const Vec2 target(spacing * static_cast<float>(i + 1), win.height / 2.f);
        // Each tile starts transparent below the bottom edge, straight under its target, so the
        // entrance is a vertical rise with a fade. The starts are 0.15 s apart and the rise takes
        // 0.6 s, so the last tile settles after about 0.9 s.
        tile->setPosition(Vec2(target.x, -96.f));
        tile->setOpacity(0);
        // A finite entrance, so the scene settles.
        tile->runAction(
            engine::Sequence::create(engine::DelayTime::create(0.15f * static_cast<float>(i)),
                                     engine::Spawn::create(engine::MoveTo::create(0.6f, target),
                                                           engine::FadeTo::create(0.6f, 255))));
        parent->addChild(tile, 1);
    }
}

// The labels get no action: they stand at 80% and 20% of the height from the first frame, with the
// tiles' row halfway between.
void addLabels(engine::Node* parent, const engine::Size& win) {
    engine::Label* title = engine::Label::create("Embervale", "Arial-BoldMT", 48.f);
    title->setPosition(Vec2(win.width / 2.f, win.height * 0.8f));
    parent->addChild(title, 2);
    engine::Label* hint =
        engine::Label::create("Touch anywhere: touches are logged", "Arial", 22.f);
    hint->setPosition(Vec2(win.width / 2.f, win.height * 0.2f));
    parent->addChild(hint, 2);
}

}  // namespace

// The scene is filled before runWithScene(), so its first frame already has everything in it. The
// positions come from the window size read here and are not computed again later.
bool DemoApplication::didFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    director->attachView();
    const engine::Size win = director->getWinSize();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create({38, 42, 58, 255}), 0);
    addTiles(scene, win);
    addLabels(scene, win);
    scene->addChild(TouchLogLayer::create(), 3);
    director->runWithScene(scene);
    engine::log("DemoApplication launched in a %.0f x %.0f window", win.width, win.height);
    return true;
}

void DemoApplication::didEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::log("DemoApplication entered the background");
}

void DemoApplication::willEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::log("DemoApplication will enter the foreground");
}

}  // namespace host
