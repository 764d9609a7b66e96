#pragma once

#include <functional>
#include <string>
#include <vector>

#include "KroAlert.h"

namespace engine {
class Label;
class MenuItem;
class MenuItemImage;
}  // namespace engine

// A modal board in the middle of the screen: a title, a few lines of text and a column of
// buttons, each with a word on it. The words are asked for again by refresh(), so a switch shows
// its new state and a change of language its new words. Panels stack: the one shown last takes the
// touches and is the one the back key closes.
class MenuPanel : public KroAlert {
  public:
    // Above the bar's confirmations (128) and the message bar.
    static constexpr int kPanelZOrder = 140;
    static constexpr int kPanelTag = 777001;

    struct Button {
        // Names the button for scripts and tests ("music", "continue", ...).
        std::string name;
        std::function<std::string()> label;
        // Null closes the panel.
        std::function<void()> press;
    };

    MenuPanel(std::string name, std::function<std::string()> title, std::vector<Button> buttons,
              std::vector<std::function<std::string()>> lines = {});
    ~MenuPanel() override;

    // Shows the panel on the running scene over everything else; false without a scene.
    bool show();
    void close();
    void refresh();

    const std::string& getName() const { return name; }
    // The item of the button with that name, or null.
    engine::MenuItemImage* getButton(const std::string& buttonName) const;
    // Presses it as a tap would; false when there is none.
    bool press(const std::string& buttonName);
    // The text on a button now ("" for none).
    std::string getLabel(const std::string& buttonName) const;

    // The panel shown last on the running scene, or null.
    static MenuPanel* top();
    // Closes the panel shown last; false when none is shown.
    static bool closeTop();
    // Saves the game information and the game, as closing the window does, and ends.
    static void saveAndQuit();

  protected:
    // Shows a panel just made (its creator's reference is given up); false without a scene.
    static bool showNew(MenuPanel* panel);

  public:
    void onEnter() override;
    void onExit() override;

  private:
    void build();
    void pressed(engine::MenuItem* item);
    // A panel under another one is hidden and deaf, so a tap on the top one's button never
    // reaches a button of the same place below; it comes back when the top one closes.
    void setCovered(bool covered);
    MenuPanel* below() const;

    std::string name;
    std::function<std::string()> title;
    std::vector<Button> buttons;
    // Lines of text between the title and the buttons.
    std::vector<std::function<std::string()>> lines;
    engine::Label* titleLabel = nullptr;  // child of the board
    std::vector<engine::Label*> lineLabels;
    std::vector<engine::MenuItemImage*> items;
    std::vector<engine::Label*> labels;  // children of the items
};
