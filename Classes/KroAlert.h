#pragma once

#include "engine/layer.h"

namespace engine {
class Menu;
class Node;
class Touch;
}  // namespace engine

// A modal holder for a board and its buttons. It claims touches before any menu or layer: taps
// on a usable button pass on to the menu, every other tap wobbles the board and is swallowed
// (or let through when built with swallowTouches false). The button handlers remove it.
class KroAlert : public engine::Layer {
  public:
    // Above the engine menus, so the alert hears every touch first.
    static constexpr int kTouchPriority = -129;

    // The confirmation boards (Bag > Restart, Bag > Exit, the rating request) are 450 x 300
    // pictures with two buttons centred on one row kButtonRowY above the board's bottom edge.
    // The question therefore belongs in the board's upper part, clear of the buttons: the
    // boards' art draws it there, and the content checks hold every line of it above this row.
    static constexpr float kButtonRowY = 72.f;
    static constexpr float kLeftButtonX = 108.f;
    static constexpr float kRightButtonX = 342.f;

    explicit KroAlert(bool swallowTouches);
    ~KroAlert() override;

    void setBaseContainer(engine::Node* node, engine::Menu* menu, bool center);
    void lazeyChangeMenuPriority(float dt);
    bool canTouch(engine::Vec2 point) const;

    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void onEnter() override;
    void onExit() override;

    engine::Node* getContainer() const { return container; }
    engine::Menu* getMenu() const { return menu; }

  private:
    bool swallowTouches;
    engine::Node* container = nullptr;  // child of the alert
    engine::Menu* menu = nullptr;       // child of the container
};
