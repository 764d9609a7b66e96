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
