#pragma once

#include "MenuPanel.h"

// The player's settings: music, sound effects, language and, where the window can, fullscreen.
// Every press switches at once and is saved (the game information file; fullscreen is the
// window's own and is kept by the host).
class SettingsPanel : public MenuPanel {
  public:
    static constexpr const char* kName = "settings";

    // Shows a new panel on the running scene; null without a scene.
    static SettingsPanel* open();

  private:
    SettingsPanel();
    static std::vector<Button> makeButtons();
};
