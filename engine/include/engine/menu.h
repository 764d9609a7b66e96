#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/sprite.h"

namespace engine {

class MenuItem;
using MenuHandler = std::function<void(MenuItem* sender)>;

// Touch priority at which menus register by default (before every game layer).
constexpr int kMenuHandlerPriority = -128;

// An item of a menu: selected while a claimed touch is over it, activated when the touch ends
// on it. Disabled or invisible items do nothing.
class MenuItem : public Node {
  public:
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    // Calls the handler with this item.
    virtual void activate();
    void setHandler(MenuHandler h) { handler_ = std::move(h); }
    // The item's rectangle in its parent's space.
    Rect rect() const { return boundingBox(); }

  protected:
    MenuItem();
    bool enabled_ = true;
    bool selected_ = false;
    MenuHandler handler_;
};

// An item showing a normal, selected and disabled picture (the disabled one optional).
// The item's content size is the normal picture's; its anchor is the centre.
class MenuItemImage : public MenuItem {
  public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 MenuHandler handler);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, MenuHandler handler);
    void selected() override;
    void unselected() override;
    Sprite* getNormalImage() const { return normal_; }

  private:
    void updateImages();
    Sprite* normal_ = nullptr;  // children
    Sprite* selected_ = nullptr;
    Sprite* disabled_ = nullptr;
};

// A layer of menu items; a targeted touch receiver at kMenuHandlerPriority that swallows the
// touches it claims (a began touch on an enabled, visible item).
class Menu : public Layer {
  public:
    static Menu* create();
    static Menu* create(const std::vector<MenuItem*>& items);
    template <class... I>
    static Menu* createWith(I*... items) {
        return create(std::vector<MenuItem*>{items...});
    }
    Menu();

    void addItem(MenuItem* item);
    // Changes the touch priority (takes effect after any dispatch under way).
    void setHandlerPriority(int priority);
    int getHandlerPriority() const { return priority_; }
    MenuItem* getSelectedItem() const { return selectedItem_; }

    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

  private:
    MenuItem* itemForTouch(Touch* touch) const;
    MenuItem* selectedItem_ = nullptr;
    int priority_ = kMenuHandlerPriority;
    bool tracking_ = false;
};

}  // namespace engine
