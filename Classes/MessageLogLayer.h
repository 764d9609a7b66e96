#pragma once

#include <deque>
#include <string>

#include "engine/layer.h"

// The message log: the last lines the message bar showed, oldest at the top, on a dark panel
// over the whole screen. It takes every touch before anything else; a tap closes it.
class MessageLogLayer : public engine::LayerColor {
  public:
    static constexpr int kTouchPriority = -130;  // before the alerts and the menus
    static constexpr float kLargestFontSize = 24.f;
    static constexpr float kSmallestFontSize = 12.f;
    static constexpr float kMargin = 40.f;
    static constexpr const char* kTitle = "Messages (tap to close)";

    static MessageLogLayer* create(const std::deque<std::string>& lines);

    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void onExit() override;

    // The text shown, lines broken to fit the panel.
    const std::string& getShownText() const { return shown_; }

  private:
    void build(const std::deque<std::string>& lines);
    std::string shown_;
};
