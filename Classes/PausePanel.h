#pragma once

#include "MenuPanel.h"

// The game paused, over the room: go on, the settings, back to the main menu (the game is
// saved, as the bag's home button does) or quit (saved, as closing the window does).
class PausePanel : public MenuPanel {
  public:
    static constexpr const char* kName = "pause";

    // Shows a new panel on the running scene; null without a scene.
    static PausePanel* open();

  private:
    PausePanel();
    static std::vector<Button> makeButtons();
};
