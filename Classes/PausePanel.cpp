#include "PausePanel.h"

#include "GameDirector.h"
#include "GameInforEditer.h"
#include "GameRecover.h"
#include "KroStrings.h"
#include "SettingsPanel.h"
#include "engine/director.h"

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
             GameRecover::getRecover()->dumpRecoverFile();
             GameDirector::getDirector()->mainPage();
         }},
        {"quit", [] { return KroStrings::getValue("pauseQuit"); },
         [] {
             GameInforEditer::getGameInfor()->saveSessonInforList();
             GameRecover::getRecover()->dumpRecoverFile();
             engine::Director::getInstance()->end();
         }},
    };
}

PausePanel* PausePanel::open() {
    auto* panel = new PausePanel();
    const bool shown = panel->show();
    panel->release();
    return shown ? panel : nullptr;
}
