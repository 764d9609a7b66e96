/*
 * Builds a menu panel whose buttons read and flip the game's settings. The button list is made
 * once, during construction, but labels and actions are callables that look up the current state
 * whenever they run. No setting is cached in the panel itself.
 */
#include "SettingsPanel.h"

#include "GameInforEditer.h"
#include "KroStrings.h"
#include "engine/director.h"
#include "engine/render_backend.h"

namespace {

std::string onOff(bool on, const char* onKey, const char* offKey) {
    return KroStrings::getValue(on ? onKey : offKey);
}

engine::RenderBackend* window() {
    return engine::Director::getInstance()->getBackend();
}

bool canBeFullscreen() {
    engine::RenderBackend* backend = window();
    return backend && backend->canBeFullscreen();
}

}  // namespace

SettingsPanel::SettingsPanel()
    : MenuPanel(
          kName, [] { return KroStrings::getValue("settingsTitle"); }, makeButtons()) {}

// Runs before the base class is constructed, so it is static and its lambdas capture the game
// information pointer, never the panel; that object must outlive the buttons.
std::vector<MenuPanel::Button> SettingsPanel::makeButtons() {
    GameInforEditer* infor = GameInforEditer::getGameInfor();
    std::vector<Button> buttons{
        {"music",
         [infor] { return onOff(infor->isMusicOn(), "settingsMusicOn", "settingsMusicOff"); },
         [infor] { infor->setMusicOn(!infor->isMusicOn()); }},
        {"effects",
         [infor] { return onOff(infor->isEffectsOn(), "settingsEffectsOn", "settingsEffectsOff"); },
         [infor] { infor->setEffectsOn(!infor->isEffectsOn()); }},
        {"language", [] { return KroStrings::getValue("settingsLanguage"); },
         [infor] {
             // A two-way toggle: Chinese goes to English, and any language not counted as Chinese
             // goes to Chinese.
             infor->setLanguage(GameInforEditer::isChinese(infor->getLanguage()) ? Locale_English
                                                                                 : Locale_Chinese);
         }},
    };
    // Decided once per panel; a null backend also leaves the button out.
    if (canBeFullscreen()) {
        buttons.push_back({"fullscreen",
                           [] {
                               // The backend is fetched anew on each call, and a missing one reads
                               // as off.
                               return onOff(window() && window()->isFullscreen(),
                                            "settingsFullscreenOn", "settingsFullscreenOff");
                           },
                           [] {
                               if (engine::RenderBackend* backend = window())
                                   backend->setFullscreen(!backend->isFullscreen());
                           }});
    }
    buttons.push_back({"back", [] { return KroStrings::getValue("panelBack"); }, nullptr});
    return buttons;
}

SettingsPanel* SettingsPanel::open() {
    auto* panel = new SettingsPanel();
    return showNew(panel) ? panel : nullptr;
}
