#pragma once

#include "KroLayer.h"

namespace engine {
class MenuItem;
class Sprite;
}  // namespace engine

// The main menu: a background picture and a menu with a play button, a continue button when a
// saved game exists, and the settings button. The share button is built but never offered.
class MainLayer : public KroLayer {
  public:
    // A new menu handed to the autorelease pool, for a caller that adds it to a scene.
    static MainLayer* create();
    MainLayer();

    void startItemClicked(engine::MenuItem* sender);
    void contiueItemClicked(engine::MenuItem* sender);
    void settingItemClicked(engine::MenuItem* sender);
    void shareItemClicked(engine::MenuItem* sender);

    // The menu's picture (a child), whose edges fill the window beyond the design screen.
    engine::Sprite* getBackground() const { return background; }

  private:
    engine::Sprite* background = nullptr;
};
