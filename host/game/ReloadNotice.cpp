/*
 * Builds the notice's text, sizes its panel to the window and hangs it in the running scene.
 * show() sets the text and detaches the panel, then follow() lays it out and attaches it again;
 * called each frame, follow() also moves it when the scene changes.
 */
#include "host/game/ReloadNotice.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/label.h"

namespace host {

namespace {

constexpr float kFontSize = 16.f;
constexpr float kMargin = 8.f;
const char* const kFont = "simhei";
const char* const kHeading = "Not reloaded (the game goes on as it was), fix and save again:";

// A window at rest draws only for work due: a callback due now gets the notice's change drawn
// without waiting for the player's next event.
void drawSoon(engine::Node* scene) {
    if (scene)
        scene->scheduleOnce(
            "reload-notice-changed", [](float) {}, 0.f);
}

}  // namespace

ReloadNotice::ReloadNotice() : panel_(engine::LayerColor::create({110, 0, 0, 240})) {
    label_ = engine::Label::create("", kFont, kFontSize);
    panel_->addChild(label_);
}

ReloadNotice::~ReloadNotice() {
    // The scene holds the panel as a child, so it would stay on display after the notice is gone.
    panel_->removeFromParent();
}

void ReloadNotice::show(const std::vector<std::string>& lines) {
    text_.clear();
    if (!lines.empty()) {
        text_ = kHeading;
        const std::size_t shown = std::min(lines.size(), kMaxLines);
        for (std::size_t i = 0; i < shown; ++i)
            text_ += "\n" + lines[i];
        // With 11 lines, 8 are shown and this adds "(and 3 more in the log)".
        if (lines.size() > shown)
            text_ += "\n(and " + std::to_string(lines.size() - shown) + " more in the log)";
    }
    label_->setString(text_);
    // Asked before the panel is detached, while its parent is still known, so that hiding is drawn
    // too.
    drawSoon(panel_->getParent());
    // Detaching makes follow() lay the panel out afresh; still attached, it would return early and
    // keep the old size.
    panel_->removeFromParent();
    follow();
}

void ReloadNotice::follow() {
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    if (!isShown() || !scene || panel_->getParent() == scene)
        return;
    panel_->removeFromParent();
    layOut(scene);
    scene->addChild(panel_.get(), kZOrder, kTag);
    drawSoon(scene);
}

// Across the top of the window, in the window's points whatever the scene's scale.
void ReloadNotice::layOut(engine::Node* scene) {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Size text = label_->getContentSize();
    const float room = window.width - 2.f * kMargin;
    // Only shrinks: text 1000 wide in a room of 800 gets 0.8, shorter text keeps 1.
    const float fit = text.width > room ? room / text.width : 1.f;
    label_->setScale(fit);
    const engine::Size panel{window.width, text.height * fit + 2.f * kMargin};
    const engine::Vec2 bottomLeft = scene->convertToNodeSpace({0.f, window.height - panel.height});
    const engine::Vec2 topRight = scene->convertToNodeSpace({window.width, window.height});
    const engine::Size inScene{topRight.x - bottomLeft.x, topRight.y - bottomLeft.y};
    panel_->setContentSize(inScene);
    panel_->setPosition(bottomLeft);
    panel_->setScale(1.f);
    // Cancels the scene's scale: at scene scale 2, inScene is half as wide and the label's scale
    // halves.
    label_->setScale(fit * inScene.width / panel.width);
    label_->setPosition({inScene.width / 2.f, inScene.height / 2.f});
}

}  // namespace host
