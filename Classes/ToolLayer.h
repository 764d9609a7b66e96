#pragma once

#include <string>

#include "KroLayer.h"
#include "PropsParser.h"
#include "ToolItem.h"
#include "engine/ref.h"

namespace engine {
class MenuItem;
class MenuItemImage;
class Sprite;
}  // namespace engine

// The receiver of the inventory bar's item gestures (the window layer on screen).
class ToolLayerCallBack {
  public:
    virtual ~ToolLayerCallBack() = default;
    // An item dragged more than the drop distance was released at the GL point. True: the
    // receiver consumed the item and the bar forgets it.
    virtual bool dragedToMe(engine::Vec2 point, ToolItem* item);
    virtual void clickedItem(ToolItem* item);
    virtual void dragedItemToItem(ToolItem* dragged, ToolItem* target);
    virtual void itemAdded(const ToolItem* item);
    virtual void itemRemoved(const ToolItem* item);
    virtual void toolItemDoubleClicked(ToolItem* item);
    virtual void toolItemClickedToUse(ToolItem* item);
};

// The inventory bar: a full-screen touch layer owning a board that slides in from the bottom
// edge, with the carried items, the fold button and the restart, home and exit buttons.
class ToolLayer : public KroLayer {
  public:
    static constexpr int kMenuTag = 11111001;
    static constexpr int kBoardPictureTag = 11111002;
    static constexpr int kDetailTag = 211001;
    static constexpr int kAlertTag = 100000;
    static constexpr int kExitYesTag = 100001;
    static constexpr int kExitNoTag = 100002;
    static constexpr int kRestartYesTag = 100006;
    static constexpr int kRestartNoTag = 100007;
    // A drag must go further than this to be a drop.
    static constexpr float kDropDistance = 20.f;
    static constexpr float kFoldSeconds = 0.4f;
    static constexpr float kCloseUpSeconds = 1.5f;
    // The Bag button grows and shrinks back once when an item arrives in the bag.
    static constexpr int kPulseActionTag = 211002;
    static constexpr float kPulseScale = 1.25f;
    static constexpr float kPulseSeconds = 0.3f;

    static ToolLayer* createLayer();
    ToolLayer();
    ~ToolLayer() override;

    void setCallBack(ToolLayerCallBack* callBack) { this->callBack = callBack; }
    ToolLayerCallBack* getCallBack() const { return callBack; }

    void show(bool animated);
    void hide(bool animated);
    // Lays the board out again for the window's present size (after DeviceAdapter::remeasure):
    // it spans the window, its buttons keep to the right edge and the items to the left.
    void fitToWindow();
    bool isBarShowing() const { return isShowing; }

    void addOne(ToolItem* item);
    void addOneWithCloseUp(ToolItem* item);
    void addOneWithoutCloseUp(ToolItem* item);
    void pulsePackageButton();
    void removeOne(ToolItem* item);
    ToolItem* pickOne(engine::Vec2 point);
    ToolItem* pickOne(engine::Vec2 point, ToolItem* except);
    void sortItems(bool animated);
    bool isPropsPickedUp(PropsType type) const;
    bool isPointInBar(engine::Vec2 point) const;
    engine::Rect getToolBarRect() const;
    engine::Vec2 convertToBoardPoint(engine::Vec2 point) const;
    bool isItemDetailShowing() const;
    void showItemDetail(ToolItem* item, bool usable);
    void removeItemDetail();
    virtual void itemUseClicked(engine::MenuItem* sender);

    std::string getToolLayerInforJsonStr() const;
    bool initWithJsonFile(std::string text);

    void packageClicked(engine::MenuItem* sender);
    void restartItemClicked(engine::MenuItem* sender);
    void homeItemClicked(engine::MenuItem* sender);
    void exitItemClicked(engine::MenuItem* sender);
    void alertItemCliked(engine::MenuItem* sender);
    void setMenuEnable(bool enable);
    void canUseMenu(float dt);

    void kroTouchesBegan(engine::Vec2 point) override;
    void kroTouchesMoved(engine::Vec2 point) override;
    void kroTouchesEnded(engine::Vec2 point) override;
    void kroTouchesCancelled(engine::Vec2 point) override;
    void kroClick(engine::Vec2 point) override;
    void kroDoubleClickDown(engine::Vec2 point) override;

    engine::Sprite* getBoard() const { return board; }
    const engine::RefArray<ToolItem>& getPackageItems() const { return packageItems; }
    const engine::RefArray<ToolItem>& getGottenItems() const { return gottenItems; }
    ToolItem* getPickedItem() const { return pickedItem; }
    ToolItem* getDetailItem() const { return detailItem; }
    engine::MenuItemImage* getPackageButton() const { return packageButton; }
    engine::MenuItemImage* getRestartButton() const { return restartButton; }
    engine::MenuItemImage* getHomeButton() const { return homeButton; }
    engine::MenuItemImage* getExitButton() const { return exitButton; }
    engine::MenuItemImage* getMessageLogButton() const { return messageLogButton; }
    // A bar that leaves the screen while a finger drags an item (another finger pressed Home)
    // hears no more of that finger: the item goes back to the board.
    void onExit() override;

  private:
    void createMenu();
    void placeButtons();
    // As wide as the window, or as the picture when that is wider, with the picture across it.
    void spanBoard();
    void closeUpEnd(ToolItem* item);
    // An item taken off the board and not consumed goes back and slides to its place.
    void putPickedItemBack();
    void showConfirmation(const char* boardPicture, const char* yesNormal, const char* yesSelected,
                          int yesTag, const char* noNormal, const char* noSelected, int noTag);
    // Moves the item to a new parent, keeping its place on screen.
    static void reparentKeepingScreenPlace(ToolItem* item, engine::Node* newParent);
    // The design-space x of the screen's left edge.
    static float visibleLeft();
    // The board's picture, stretched across the window when the window shows more than its width.
    void dressBoard();
    float leftReference() const;
    float rightReference() const;

    engine::Sprite* board = nullptr;  // child
    engine::RefArray<ToolItem> packageItems{10};
    engine::RefArray<ToolItem> gottenItems{20};
    // Items given to the player whose close-up still runs: already the player's, not yet on
    // the board. A save counts them as carried.
    engine::RefArray<ToolItem> arrivingItems;
    engine::MenuItemImage* packageButton = nullptr;
    engine::MenuItemImage* restartButton = nullptr;
    engine::MenuItemImage* homeButton = nullptr;
    engine::MenuItemImage* exitButton = nullptr;
    engine::MenuItemImage* messageLogButton = nullptr;
    engine::Vec2 touchDownPoint;
    ToolItem* pickedItem = nullptr;
    bool isShowing = false;
    ToolItem* detailItem = nullptr;
    ToolLayerCallBack* callBack = nullptr;
};
