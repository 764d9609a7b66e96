/*
 * Builds a board of texts and buttons once, then refills its words whenever they may have changed.
 * The words come from functions the caller supplies, which refresh() calls again after a press, a
 * language change or the closing of a panel above. No separate list of open panels is kept: the
 * stack is read from the order of the running scene's children, where top() finds the last panel
 * and below() the one before a given panel. show() covers the previous top panel and close()
 * uncovers it again.
 */
#include "MenuPanel.h"

#include <algorithm>

#include "GameInforEditer.h"
#include "GameRecover.h"
#include "LableCreator.h"
#include "Music.h"
#include "ResourcePathManager.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/notification_center.h"
#include "engine/sprite.h"

namespace {

// The CJK font draws Latin letters too, so one font serves both languages.
const char* const kFont = "simhei";
constexpr float kTitleSize = 40.f;
constexpr float kButtonTextSize = 32.f;
constexpr float kLineSize = 26.f;
constexpr float kLineStep = 40.f;
constexpr float kFirstLineGap = 130.f;
constexpr float kTitleGap = 64.f;
constexpr float kFirstButtonGap = 150.f;
constexpr float kButtonStep = 84.f;
// Words keep this far from the edges of their button or board.
constexpr float kTextMargin = 24.f;

std::string picture(const char* name) {
    return ResourcePathManager::getManager()->getPath(name);
}

// A word too wide for its place is drawn smaller rather than over the edge.
void fitLabel(engine::Label* label, float width) {
    const float natural = label->getContentSize().width;
    // Content size does not include the scale, so repeated calls do not compound. A word 250 wide
    // in a place of 200 gets scale 0.8, and a shorter word set later returns to 1. The test
    // against zero keeps an empty text from dividing by zero if the width is negative.
    label->setScale(natural > width && natural > 0.f ? width / natural : 1.f);
}

}  // namespace

// The parameters hide the members of the same names and are moved from here, so the body leaves
// all work to build(), where those names mean the filled members.
MenuPanel::MenuPanel(std::string name, std::function<std::string()> title,
                     std::vector<Button> buttons, std::vector<std::function<std::string()>> lines)
    : KroAlert(true),
      name(std::move(name)),
      title(std::move(title)),
      buttons(std::move(buttons)),
      lines(std::move(lines)) {
    build();
}

MenuPanel::~MenuPanel() = default;

void MenuPanel::build() {
    engine::Sprite* board = engine::Sprite::create(picture("panel_board.png"));
    const engine::Size boardSize = board->getContentSize();
    titleLabel = LableCreator::getCreator()->createByUTF8("", kFont, kTitleSize);
    titleLabel->setColor(engine::Color3B{46, 42, 58});
    titleLabel->setPosition(boardSize.width / 2.f, boardSize.height - kTitleGap);
    board->addChild(titleLabel);

    float y = boardSize.height - kFirstButtonGap;
    if (!lines.empty()) {
        float lineY = boardSize.height - kFirstLineGap;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            engine::Label* line = LableCreator::getCreator()->createByUTF8("", kFont, kLineSize);
            line->setColor(engine::Color3B{46, 42, 58});
            line->setPosition(boardSize.width / 2.f, lineY);
            board->addChild(line);
            lineLabels.push_back(line);
            lineY -= kLineStep;
        }
        // lineY has already stepped past the last line. On a board of height H, two lines stand at
        // H - 130 and H - 170, lineY ends at H - 210 and the first button goes to H - 252; without
        // lines it goes to H - 150.
        y = lineY - kButtonStep / 2.f;
    }

    engine::Menu* menu = engine::Menu::create();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        engine::MenuItemImage* item = engine::MenuItemImage::create(
            picture("panel_button.png"), picture("panel_button_select.png"),
            [this](engine::MenuItem* sender) { pressed(sender); });
        item->setPosition(boardSize.width / 2.f, y);
        const engine::Size size = item->getContentSize();
        engine::Label* label = LableCreator::getCreator()->createByUTF8("", kFont, kButtonTextSize);
        label->setPosition(size.width / 2.f, size.height / 2.f + 2.f);
        item->addChild(label);
        menu->addItem(item);
        // items and labels grow in step with buttons, and lineLabels with lines: one index serves
        // them all in refresh(), pressed() and the lookups by name.
        items.push_back(item);
        labels.push_back(label);
        y -= kButtonStep;
    }
    // Must come before refresh(), which measures the texts against the container set here.
    setBaseContainer(board, menu, false);
    board->setPosition(512.f, 384.f);
    refresh();
}

// A missing title function leaves the title as it is, while a missing line or button function
// gives an empty text. The fit is redone each time because a new word may be wider or narrower
// than the last.
void MenuPanel::refresh() {
    if (title) {
        titleLabel->setString(title());
        fitLabel(titleLabel, getContainer()->getContentSize().width - 2.f * kTextMargin);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lineLabels[i]->setString(lines[i] ? lines[i]() : std::string());
        fitLabel(lineLabels[i], getContainer()->getContentSize().width - 2.f * kTextMargin);
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        labels[i]->setString(buttons[i].label ? buttons[i].label() : std::string());
        fitLabel(labels[i], items[i]->getContentSize().width - 2.f * kTextMargin);
    }
}

bool MenuPanel::show() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        engine::log("Waring MenuPanel::show : no running scene for the panel %s", name.c_str());
        return false;
    }
    engine::log("MenuPanel::show %s", name.c_str());
    // Asked before this panel joins the scene; afterwards top() would find this panel and cover
    // it.
    if (MenuPanel* previous = top())
        previous->setCovered(true);
    // Shown last, drawn on top: every panel shares the z-order, ties go by insertion.
    scene->addChild(this, kPanelZOrder, kPanelTag);
    return true;
}

void MenuPanel::close() {
    if (!getParent())
        return;
    // Found before the removal, since below() needs the parent and this panel's place among its
    // children. The removal may drop the last reference to this panel, so only the local pointer
    // is used after it.
    MenuPanel* previous = below();
    removeFromParent(true);
    if (previous)
        previous->setCovered(false);
}

void MenuPanel::setCovered(bool covered) {
    setVisible(!covered);
    setTouchEnabled(!covered);
    if (getMenu())
        getMenu()->setTouchEnabled(!covered);
    // The panel above may have changed what these words report, so they are asked for again on
    // return.
    if (!covered)
        refresh();
}

MenuPanel* MenuPanel::below() const {
    engine::Node* parent = getParent();
    if (!parent)
        return nullptr;
    // Holds the nearest panel seen so far, so on reaching this one it is the panel directly
    // beneath, or null for the lowest.
    MenuPanel* found = nullptr;
    for (engine::Node* child : parent->getChildren()) {
        if (child == this)
            return found;
        if (auto* panel = dynamic_cast<MenuPanel*>(child))
            found = panel;
    }
    return found;
}

void MenuPanel::onEnter() {
    KroAlert::onEnter();
    // Observed only while in a scene. A covered panel is hidden but not removed, so it follows a
    // language change too.
    engine::Director::getInstance()->getNotificationCenter()->addObserver(
        this, GameInforEditer::kLanguageChangedNotification, [this](engine::Ref*) { refresh(); });
}

void MenuPanel::onExit() {
    engine::Director::getInstance()->getNotificationCenter()->removeObserver(
        this, GameInforEditer::kLanguageChangedNotification);
    KroAlert::onExit();
}

void MenuPanel::pressed(engine::MenuItem* item) {
    const auto at = std::find(items.begin(), items.end(), item);
    if (at == items.end())
        return;
    // The handler may close this panel (and drop the scene's reference): keep it until done.
    engine::RefPtr<MenuPanel> keep(this);
    Music::sharedMusicPlayer()->buttonClicked();
    // The item's position gives the button's index. The reference points into this panel's own
    // vector, which the extra reference above keeps alive while the handler runs.
    const Button& button = buttons[static_cast<std::size_t>(at - items.begin())];
    if (!button.press) {
        close();
        return;
    }
    button.press();
    // Without a parent the handler has closed the panel, and there is nothing left to update.
    if (getParent())
        refresh();
}

// With duplicate names the first button wins, here and in getLabel().
engine::MenuItemImage* MenuPanel::getButton(const std::string& buttonName) const {
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].name == buttonName)
            return items[i];
    return nullptr;
}

bool MenuPanel::press(const std::string& buttonName) {
    engine::MenuItemImage* item = getButton(buttonName);
    if (!item)
        return false;
    // Takes the same path as a tap, click sound included, but does not look at whether the panel
    // is shown or covered.
    pressed(item);
    return true;
}

std::string MenuPanel::getLabel(const std::string& buttonName) const {
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].name == buttonName)
            return labels[i]->getString();
    return {};
}

MenuPanel* MenuPanel::top() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene)
        return nullptr;
    // Only direct children of the scene count, and the last panel among them is the top one.
    MenuPanel* found = nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* panel = dynamic_cast<MenuPanel*>(child))
            found = panel;
    return found;
}

void MenuPanel::saveAndQuit() {
    // Both saves are made before the director is told to end.
    GameInforEditer::getGameInfor()->saveSessonInforList();
    GameRecover::getRecover()->dumpRecoverFile();
    engine::Director::getInstance()->end();
}

bool MenuPanel::showNew(MenuPanel* panel) {
    const bool shown = panel->show();
    // Once shown, the scene holds its own reference. Without a scene this may be the last one and
    // destroy the panel, so the caller must not use the pointer after a false result.
    panel->release();
    return shown;
}

bool MenuPanel::closeTop() {
    MenuPanel* panel = top();
    if (!panel)
        return false;
    panel->close();
    return true;
}
