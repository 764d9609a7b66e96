/*
 * Supplies the pause menu's buttons to MenuPanel as a name, a function that looks up the label,
 * and an action, which is null for "continue".
 */
#include "PausePanel.h"

#include "GameDirector.h"
#include "GameRecover.h"
#include "KroStrings.h"
#include "SettingsPanel.h"

PausePanel::PausePanel()
    : MenuPanel(
          kName, [] { return KroStrings::getValue("pauseTitle"); }, makeButtons()) {}

std::vector<MenuPanel::Button> PausePanel::makeButtons() {
    return {
        {"continue", [] { return KroStrings::getValue("pauseContinue"); }, nullptr},
        {"settings", [] { return KroStrings::getValue("pauseSettings"); },
         [] { SettingsPanel::open(); }},
        {"main-menu", [] { return KroStrings::getValue("pauseMainMenu"); },
         [] {
             // The save is written before the director is asked for the main page, so it records
             // the game as it was in the room.
             GameRecover::getRecover()->dumpRecoverFile();
             GameDirector::getDirector()->mainPage();
         }},
        {"quit", [] { return KroStrings::getValue("pauseQuit"); }, saveAndQuit},
    };
}

PausePanel* PausePanel::open() {
    auto* panel = new PausePanel();
    return showNew(panel) ? panel : nullptr;
}
