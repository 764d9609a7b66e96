/*
 * Turns touches into button presses. A menu picks the topmost usable item under the finger, moves
 * the selection as the finger slides, and runs the item's handler if the finger lifts on it.
 * touchBegan must accept a touch first, because the later callbacks do nothing unless tracking_ is
 * set. Image items work out their look from their state at drawing time, so the menu merely
 * switches the selection. Handlers may tear down the item or the menu, and much of the ordering
 * below exists for that reason.
 */
#include "engine/menu.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/touch.h"

namespace engine {

// --- MenuItem ------------------------------------------------------------------------------

MenuItem::MenuItem() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

void MenuItem::activate() {
    if (!enabled_ || !handler_)
        return;
    // The handler may remove this item (or its whole menu) from the scene.
    RefPtr<MenuItem> keepAlive(this);
    // Calls a copy, because the handler may set a new handler on this item and would otherwise
    // destroy the function while it runs.
    MenuHandler handler = handler_;
    handler(this);
}

// --- MenuItemImage -------------------------------------------------------------------------

namespace {

// One of the item's pictures. Which picture shows follows the item's state when drawn, so
// that enabling, disabling and selecting need no extra bookkeeping: the selected picture
// while selected, the disabled one while disabled, the normal one otherwise (also when the
// wanted picture was not given).
class ItemPicture : public Sprite {
  public:
    enum class Role { Normal, Selected, Disabled };

    static ItemPicture* create(const std::string& path, Role role) {
        auto* picture = new ItemPicture(role);
        picture->initWithFile(path);
        picture->autorelease();
        return picture;
    }

    // Each picture needs to know which others exist, so that the normal one can stand in for a
    // missing one.
    void setSiblings(bool hasSelected, bool hasDisabled) {
        hasSelected_ = hasSelected;
        hasDisabled_ = hasDisabled;
    }

    void visit(const DrawContext& parent) override {
        if (isShowing())
            Sprite::visit(parent);
    }

  private:
    explicit ItemPicture(Role role) : role_(role) {}

    bool isShowing() const {
        // The parent is looked up at each drawing, so no state is copied from the item. Outside a
        // menu item only the normal picture shows.
        const auto* item = dynamic_cast<const MenuItem*>(getParent());
        if (!item)
            return role_ == Role::Normal;
        Role shown = Role::Normal;
        // Disabled is tested before selected. An item that is both, with no disabled picture,
        // shows the normal one and not the selected one.
        if (!item->isEnabled()) {
            if (hasDisabled_)
                shown = Role::Disabled;
        } else if (item->isSelected() && hasSelected_) {
            shown = Role::Selected;
        }
        // A role is chosen above only if its picture exists, so exactly one picture of the item
        // passes this test.
        return shown == role_;
    }

    Role role_;
    bool hasSelected_ = false;
    bool hasDisabled_ = false;
};

}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     MenuHandler handler) {
    return create(normal, selected, "", std::move(handler));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuHandler handler) {
    auto* item = new MenuItemImage();
    item->setHandler(std::move(handler));
    using Role = ItemPicture::Role;
    auto* normalPicture = ItemPicture::create(normal, Role::Normal);
    // An empty path means the picture was not given; no sprite is made and the pointer stays null.
    ItemPicture* selectedPicture =
        selected.empty() ? nullptr : ItemPicture::create(selected, Role::Selected);
    ItemPicture* disabledPicture =
        disabled.empty() ? nullptr : ItemPicture::create(disabled, Role::Disabled);
    item->normal_ = normalPicture;
    item->selected_ = selectedPicture;
    item->disabled_ = disabledPicture;
    // The normal picture alone sets the item's size. The others are centred on it, whatever their
    // own size: for 100 by 40 the centre is (50, 20).
    item->setContentSize(normalPicture->getContentSize());
    const Vec2 centre(item->getContentSize().width / 2.f, item->getContentSize().height / 2.f);
    for (ItemPicture* picture : {normalPicture, selectedPicture, disabledPicture}) {
        if (!picture)
            continue;
        picture->setSiblings(selectedPicture != nullptr, disabledPicture != nullptr);
        picture->setPosition(centre);
        item->addChild(picture);
    }
    item->autorelease();
    return item;
}

// The pictures follow the selection by themselves when drawn (see ItemPicture).
void MenuItemImage::selected() {
    MenuItem::selected();
}
void MenuItemImage::unselected() {
    MenuItem::unselected();
}

// --- Menu ----------------------------------------------------------------------------------

Menu* Menu::create() {
    return create(std::vector<MenuItem*>{});
}

Menu* Menu::create(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    for (MenuItem* item : items)
        menu->addItem(item);
    menu->autorelease();
    return menu;
}

Menu::Menu() {
    // Set before the menu is running, so registration is left to Layer::onEnter.
    touchEnabled_ = true;
}

void Menu::addItem(MenuItem* item) {
    if (item)
        addChild(item);
}

void Menu::setHandlerPriority(int priority) {
    priority_ = priority;
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    // A menu not yet registered only stores the number, which is used when it registers.
    if (dispatcher->hasDelegate(this))
        dispatcher->setPriority(priority, this);
}

void Menu::registerWithTouchDispatcher() {
    // Joins as a targeted delegate with its own priority, where a plain layer joins as a standard
    // one with priority 0. Layer's unregistering still serves both.
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, this, priority_, true);
    registered_ = true;
}

namespace {

// A node's own flag says nothing about a hidden parent, so the whole chain up to the root is
// checked.
bool isShownWithAncestors(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

}  // namespace

MenuItem* Menu::itemForTouch(Touch* touch) const {
    // Converted once into the menu's own space, where the rectangles of its children are compared
    // with it.
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    const std::vector<Node*>& children = getChildren();
    // The last drawn item is on top, so it is asked first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Children that are not menu items, such as decorations, give null here and are passed
        // over.
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(point))
            return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // Follows one touch at a time: a second finger is refused until the first has ended or been
    // cancelled.
    if (tracking_ || !isRunning() || !isShownWithAncestors(this))
        return false;
    MenuItem* item = itemForTouch(touch);
    if (!item)
        return false;
    selectedItem_ = item;
    item->selected();
    tracking_ = true;
    return true;
}

namespace {

// The selected item may have been removed from the menu while the touch was held.
bool isChildOf(const Node* parent, const Node* child) {
    const std::vector<Node*>& children = parent->getChildren();
    // Compares pointers without reading the child, so it can be asked about an item that may
    // already be gone. Null answers false.
    return child && std::find(children.begin(), children.end(), child) != children.end();
}

}  // namespace

void Menu::touchMoved(Touch* touch) {
    if (!tracking_)
        return;
    // Must come before any call on the old selection, which may have been removed since the last
    // event.
    if (!isChildOf(this, selectedItem_))
        selectedItem_ = nullptr;
    MenuItem* item = itemForTouch(touch);
    // Sliding from one item to another hands over the selection. Sliding off all of them leaves it
    // null while tracking goes on, so coming back selects an item again.
    if (item == selectedItem_)
        return;
    if (selectedItem_)
        selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_)
        selectedItem_->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (!tracking_)
        return;
    // Tracking and selection are both cleared before the handler runs, so if the handler takes the
    // menu out of the scene, onExit finds no touch left to undo.
    tracking_ = false;
    if (!isChildOf(this, selectedItem_))
        selectedItem_ = nullptr;
    MenuItem* item = std::exchange(selectedItem_, nullptr);
    if (!item)
        return;
    item->unselected();
    // Activated only when the finger is lifted on the item (and it is still usable).
    if (itemForTouch(touch) != item)
        return;
    // The handler may drop the last other reference to this menu, and this one keeps it alive
    // until activate returns.
    RefPtr<Menu> keepAlive(this);
    item->activate();
}

void Menu::touchCancelled(Touch*) {
    if (!tracking_)
        return;
    tracking_ = false;
    MenuItem* item = std::exchange(selectedItem_, nullptr);
    if (isChildOf(this, item))
        item->unselected();
}

void Menu::onExit() {
    // Once unregistered, the menu may not hear the end of this touch. If tracking_ stayed set,
    // touchBegan would refuse every touch after the menu entered again.
    if (tracking_) {
        tracking_ = false;
        MenuItem* item = std::exchange(selectedItem_, nullptr);
        if (isChildOf(this, item))
            item->unselected();
    }
    Layer::onExit();
}

}  // namespace engine
