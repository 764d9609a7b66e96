/*
 * Builds the main menu screen and turns presses on its buttons into calls on the game's shared
 * objects. The constructor lays out everything once, the picture behind and a single menu in
 * front, and nothing is rebuilt later. Each button's handler forwards to a member function, which
 * starts a new game, resumes the saved one or opens the settings. Whether a save exists is
 * therefore asked twice, once to decide if the continue button is offered and again when it is
 * pressed.
 */
#include "MainLayer.h"

#include <string>

#include "GameDirector.h"
#include "GameRecover.h"
#include "ResourcePathManager.h"
#include "SettingsPanel.h"
#include "engine/menu.h"
#include "engine/sprite.h"

namespace {

constexpr int kBackgroundZ = -1;
constexpr int kBackgroundTag = -1;
constexpr int kMenuZ = 1;

std::string picture(const char* name) {
    return ResourcePathManager::getManager()->getPath(name);
}

// A button that is not offered is still created and placed, but both disabled and hidden, so it
// takes no press and leaves no gap to lay out again. Continue without a save and share are built
// this way.
engine::MenuItemImage* makeButton(const char* normal, const char* selected,
                                  engine::MenuHandler handler, const engine::Vec2& at,
                                  bool offered) {
    engine::MenuItemImage* item =
        engine::MenuItemImage::create(picture(normal), picture(selected), std::move(handler));
    item->setPosition(at);
    item->setEnabled(offered);
    item->setVisible(offered);
    return item;
}

}  // namespace

MainLayer* MainLayer::create() {
    auto* layer = new MainLayer();
    layer->autorelease();
    return layer;
}

MainLayer::MainLayer() {
    background = engine::Sprite::create(picture("main_bg.png"));
    // The middle of the 1024 by 768 design screen.
    background->setPosition(512, 384);
    addChild(background, kBackgroundZ, kBackgroundTag);

    // Asked once: the menu offers to continue only a game that was saved before it opened.
    const bool saved = GameRecover::getRecover()->needRecover();
    // The handlers capture a plain pointer to this layer, so the menu must not outlive it; the
    // menu is added as the layer's own child below.
    engine::Menu* menu =
        engine::Menu::createWith(makeButton(
                                     "main_play.png", "main_play_select.png",
                                     [this](engine::MenuItem* item) { startItemClicked(item); },
                                     engine::Vec2(512, 261), true),
                                 makeButton(
                                     "main_continue.png", "main_continue_select.png",
                                     [this](engine::MenuItem* item) { contiueItemClicked(item); },
                                     engine::Vec2(512, 141), saved),
                                 makeButton(
                                     "main_set.png", "main_set_select.png",
                                     [this](engine::MenuItem* item) { settingItemClicked(item); },
                                     engine::Vec2(225, 86), true),
                                 makeButton(
                                     "main_share.png", "main_share_select.png",
                                     [this](engine::MenuItem* item) { shareItemClicked(item); },
                                     engine::Vec2(812, 86), false));
    // At the origin the buttons' positions are design-space screen positions.
    menu->setPosition(0, 0);
    addChild(menu, kMenuZ);
}

void MainLayer::startItemClicked(engine::MenuItem* /*sender*/) {
    // No check for a pending save here: play starts afresh even when continue is offered.
    GameDirector::getDirector()->makeNewAndJump(true);
}

// The save may have gone since the menu was built; then the press does nothing.
void MainLayer::contiueItemClicked(engine::MenuItem* /*sender*/) {
    GameRecover* recover = GameRecover::getRecover();
    if (recover->needRecover())
        recover->recover(false);
}

void MainLayer::settingItemClicked(engine::MenuItem* /*sender*/) {
    SettingsPanel::open();
}
void MainLayer::shareItemClicked(engine::MenuItem* /*sender*/) {}
