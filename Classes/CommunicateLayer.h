#pragma once

#include <string>

#include "KroLayer.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

// The message bar: one line of text on a strip at the top of the screen. It slides down when a
// text is set and up out of sight when the text is cleared; texts set with queueIfShowing while
// a message shows wait in a queue that a timer empties one text per tick.
class CommunicateLayer : public KroLayer {
  public:
    static constexpr float kTickInterval = 2.5f;
    static constexpr float kSlideSeconds = 0.3f;

    static CommunicateLayer* createLayer();
    CommunicateLayer();
    ~CommunicateLayer() override;

    void setText(std::string text, bool animated, bool queueIfShowing);
    void tick(float dt);
    bool isShowing() const { return showing; }
    engine::Rect getCommunicateBarRect() const;
    bool isPointInBar(engine::Vec2 point) const;
    // The text last set on the label (kept while hidden).
    std::string getText() const;
    // Texts waiting for the timer, oldest first.
    static std::size_t pendingCount();
    static void clearPending();

  private:
    engine::Label* label = nullptr;   // child
    engine::Sprite* frame = nullptr;  // child
    bool showing = false;
};
