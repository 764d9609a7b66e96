#pragma once

#include "MenuPanel.h"

// The card after the story's last words: who made the game, then a new game or quitting.
class CreditsPanel : public MenuPanel {
  public:
    static constexpr const char* kName = "credits";
    // How long the ending's words stay alone before the card comes.
    static constexpr float kDelaySeconds = 4.f;

    // Shows a new card on the running scene; null without a scene.
    static CreditsPanel* open();

  private:
    CreditsPanel();
    static std::vector<Button> makeButtons();
    static std::vector<std::function<std::string()>> makeLines();
};
