#include "ToolLayer.h"

#include <json/json.h>

#include <algorithm>
#include <vector>

#include "CommunicateLayer.h"
#include "DeviceAdapter.h"
#include "GameDirector.h"
#include "GameRecover.h"
#include "JsonReading.h"
#include "KroAlert.h"
#include "Music.h"
#include "ResourcePathManager.h"
#include "ToolItem.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/sprite.h"

// The default refuses the drop, so kroTouchesEnded goes on to look for an item under the finger
// and then puts the dragged one back.
bool ToolLayerCallBack::dragedToMe(engine::Vec2, ToolItem*) {
    return false;
}
void ToolLayerCallBack::clickedItem(ToolItem*) {}
void ToolLayerCallBack::dragedItemToItem(ToolItem*, ToolItem*) {}
void ToolLayerCallBack::itemAdded(const ToolItem*) {}
void ToolLayerCallBack::itemRemoved(const ToolItem*) {}
void ToolLayerCallBack::toolItemDoubleClicked(ToolItem*) {}
void ToolLayerCallBack::toolItemClickedToUse(ToolItem*) {}

namespace {
const char* const kCanUseMenuKey = "ToolLayer::canUseMenu";
// Tag of the slide that sortItems runs on an item, so a new layout replaces an older one.
constexpr int kSortMoveTag = 0x5051;
constexpr float kSortSpeed = 1024.f;  // points per second
constexpr float kItemGap = 20.f;
constexpr float kBarScale = 0.5f;

std::string path(const char* name) {
    return ResourcePathManager::getManager()->getPath(name);
}

engine::MenuItemImage* imageItem(const char* normal, const char* selected,
                                 engine::MenuHandler handler) {
    return engine::MenuItemImage::create(path(normal), path(selected), std::move(handler));
}

void playEffect(const std::string& name) {
    // A kind for which the catalogue gives no sound name stays silent.
    if (!name.empty())
        Music::sharedMusicPlayer()->playEffectSound(name, false);
}

// The kinds that come out of combining items: they join the bar without the close-up.
bool joinsWithoutCloseUp(PropsType type) {
    switch (type) {
        case Props_Wanglaoji_Empty:
        case Props_Wanglaoji_Banlangen:
        case Props_Wanglaoji_Ban_Water:
        case Props_Wanglaoji_Smk:
        case Props_Wanglaoji_Ring_Pull:
            return true;
        default:
            return false;
    }
}

Json::Value itemsJson(const std::vector<ToolItem*>& items) {
    Json::Value array(Json::arrayValue);
    for (ToolItem* item : items) {
        Json::Value element;
        // Kinds are saved by name and turned back into values by readKinds, so a saved text does
        // not depend on the numbers behind the enum.
        element["enumName"] = PropsParser::getParser()->getEnumNameByValue(item->getType());
        array.append(element);
    }
    return array;
}

// The kinds listed under `key` of a saved inventory; false when the member is there but is not
// a list of items. An item of a kind this build does not know (a later build's, an edited
// save) is dropped with a log line and the others are kept.
bool readKinds(const Json::Value& root, const char* key, std::vector<PropsType>& kinds) {
    JsonReading::Fields fields(root);
    const Json::Value& list = fields.get(key);
    if (list.isNull())
        return true;
    if (!list.isArray()) {
        engine::log("Error : ToolLayer::initWithJsonFile --> \"%s\" is not a list", key);
        return false;
    }
    PropsParser* parser = PropsParser::getParser();
    for (const Json::Value& element : list) {
        JsonReading::Fields item(element);
        const std::string name = item.getString("enumName");
        if (!item.ok()) {
            engine::log("Error : ToolLayer::initWithJsonFile --> \"%s\" holds no item [%s]", key,
                        item.error().c_str());
            return false;
        }
        if (!parser->isKnownEnumName(name)) {
            engine::log(
                "Error : ToolLayer::initWithJsonFile --> \"%s\" holds an unknown kind [%s], "
                "dropped",
                key, name.c_str());
            continue;
        }
        kinds.push_back(static_cast<PropsType>(parser->getEnumValueByName(name)));
    }
    return true;
}
}  // namespace

ToolLayer* ToolLayer::createLayer() {
    auto* layer = new ToolLayer();
    layer->autorelease();
    return layer;
}

ToolLayer::ToolLayer() {
    // An empty sprite as wide as the window, or as the picture when that is wider: the items and
    // buttons stand on it, its bounding box is where the bar takes touches, and the picture is
    // drawn across it (dressBoard).
    board = engine::Sprite::create();
    spanBoard();
    addChild(board);
    setTouchEnabled(true);
    board->setPosition(512.f, board->getContentSize().height / 2.f);
    createMenu();
    hide(false);
}

ToolLayer::~ToolLayer() {
    // Close-up and slide actions call back into this bar; items can outlive it in other hands.
    for (ToolItem* item : gottenItems.snapshot())
        item->stopAllActions();
    // Both lists are walked because they can hold different objects: initWithJsonFile creates
    // separate items for each. Items still in their close-up are covered by gottenItems, where
    // addOne puts them.
    for (ToolItem* item : packageItems.snapshot())
        item->stopAllActions();
}

float ToolLayer::visibleLeft() {
    return DeviceAdapter::getAdapter()->getDevelopPoint({0.f, 0.f}).x;
}

// The x of the visible screen's left edge in board space, the board's middle being at layer x 512.
// With a board 1024 wide and a visibleLeft of 64 this gives 512 - 512 + 64 = 64, and
// rightReference gives 512 + 512 - 64 = 960.
float ToolLayer::leftReference() const {
    return board->getContentSize().width / 2.f - 512.f + visibleLeft();
}

float ToolLayer::rightReference() const {
    return board->getContentSize().width / 2.f + 512.f - visibleLeft();
}

void ToolLayer::spanBoard() {
    const engine::Size picture = engine::Sprite::create(path("packsack_bg.png"))->getContentSize();
    const float visibleWidth = DeviceAdapter::getAdapter()->getVisibleDesignRect().size.width;
    board->setTextureRect(
        engine::Rect(0.f, 0.f, std::max(picture.width, visibleWidth), picture.height));
    board->removeChildByTag(kBoardPictureTag, true);
    dressBoard();
}

void ToolLayer::dressBoard() {
    engine::Sprite* picture = engine::Sprite::create(path("packsack_bg.png"));
    const engine::Size size = picture->getContentSize();
    const engine::Size span = board->getContentSize();
    if (size.width > 0.f)
        picture->setScaleX(span.width / size.width);
    picture->setPosition(span.width / 2.f, span.height / 2.f);
    board->addChild(picture, -1, kBoardPictureTag);
}

void ToolLayer::fitToWindow() {
    spanBoard();
    placeButtons();
    // The board's place depends on the window's bottom edge, the items' on its left edge.
    if (isShowing) {
        show(false);
    } else {
        hide(false);
    }
    sortItems(false);
}

void ToolLayer::createMenu() {
    packageButton = imageItem("packsack.png", "packsack_select.png",
                              [this](engine::MenuItem* s) { packageClicked(s); });
    restartButton = imageItem("restart.png", "restart_select.png",
                              [this](engine::MenuItem* s) { restartItemClicked(s); });
    homeButton = imageItem("home.png", "home_select.png",
                           [this](engine::MenuItem* s) { homeItemClicked(s); });
    exitButton = imageItem("exit.png", "exit_select.png",
                           [this](engine::MenuItem* s) { exitItemClicked(s); });

    messageLogButton =
        imageItem("message_log.png", "message_log_select.png",
                  [](engine::MenuItem*) { GameDirector::getDirector()->toggleMessageLog(); });
    placeButtons();

    engine::Menu* menu = engine::Menu::createWith(packageButton, restartButton, homeButton,
                                                  exitButton, messageLogButton);
    board->addChild(menu, 1, kMenuTag);
    menu->setPosition(0.f, 0.f);
}

void ToolLayer::placeButtons() {
    const float boardHeight = board->getContentSize().height;
    const engine::Size package = packageButton->getContentSize();
    const float packageX = rightReference() - package.width / 2.f - 10.f;
    packageButton->setPosition(packageX, boardHeight + package.height / 2.f);
    const float restartY = restartButton->getContentSize().height * 0.8f;
    restartButton->setPosition(packageX, restartY);
    const float exitY = restartY + exitButton->getContentSize().height * 1.2f;
    exitButton->setPosition(packageX, exitY);
    // Home stands beside restart and exit, in the middle of their column's height.
    homeButton->setPosition(packageX - homeButton->getContentSize().width - 10.f,
                            (restartY + exitY) / 2.f);
    // The message log's button stands beside the bag's, on the board's top edge, so it can be
    // reached with the bar folded in or out.
    const engine::Size log = messageLogButton->getContentSize();
    messageLogButton->setPosition(packageX - package.width / 2.f - 10.f - log.width / 2.f,
                                  boardHeight + log.height / 2.f);
}

// Stops a fold that is still running, lays the row out again and slides the board up. The shown y
// is half the board's height and the folded y is its negative: for a height of 160, 80 and -80.
// isShowing changes at once, not when the slide ends.
void ToolLayer::show(bool animated) {
    board->stopAllActions();
    sortItems(true);
    const engine::Vec2 target(board->getPositionX(), board->getContentSize().height / 2.f);
    if (animated) {
        board->runAction(engine::MoveTo::create(kFoldSeconds, target));
    } else {
        board->setPosition(target);
    }
    isShowing = true;
}

void ToolLayer::hide(bool animated) {
    board->stopAllActions();
    // Just below the window's bottom edge, also when the window shows room below the design
    // screen: the buttons on the board's top edge stand on the window's edge.
    const float windowBottom =
        std::min(0.f, DeviceAdapter::getAdapter()->getVisibleDesignRect().getMinY());
    const engine::Vec2 target(board->getPositionX(),
                              windowBottom - board->getContentSize().height / 2.f);
    if (animated) {
        board->runAction(engine::MoveTo::create(kFoldSeconds, target));
    } else {
        board->setPosition(target);
    }
    isShowing = false;
}

// Places the row from left to right, with x running along the edges of the items. With a left edge
// of 0 and two items 200 wide at scale 0.5, the half width is 50: the first centre is at 50, x
// moves on to 120, and the second centre is at 170.
void ToolLayer::sortItems(bool animated) {
    float x = leftReference();
    const float y = board->getContentSize().height / 2.f;
    for (ToolItem* item : packageItems.snapshot()) {
        const float halfWidth = item->getContentSize().width * item->getScale() / 2.f;
        x += halfWidth;
        const engine::Vec2 target(x, y);
        if (animated) {
            item->stopActionByTag(kSortMoveTag);
            // The duration follows from the distance, so all items slide at the same speed: 512
            // points take 0.5 s.
            const float seconds = item->getPosition().distance(target) / kSortSpeed;
            engine::Action* slide = engine::MoveTo::create(seconds, target);
            slide->setTag(kSortMoveTag);
            item->runAction(slide);
        } else {
            item->setPosition(target);
        }
        x += halfWidth + kItemGap;
    }
}

// Takes a new item into the bar. The item counts as gotten at once, but it joins packageItems, and
// itemAdded is reported, only in addOneWithoutCloseUp, which for most kinds runs after the
// close-up. The restart, home and exit buttons are off until the scheduled canUseMenu.
void ToolLayer::addOne(ToolItem* item) {
    if (!item)
        return;
    // A re-enable still pending from an earlier item would switch the buttons on in the middle of
    // this close-up, so it is dropped and scheduled anew below.
    unschedule(kCanUseMenuKey);
    setMenuEnable(false);
    // Removing the item from its old parent may release the last reference, so one is held until
    // the board has it.
    engine::RefPtr<ToolItem> keep(item);
    // A new item has no parent; one that still has one is moved rather than shared.
    if (item->getParent())
        item->removeFromParent(true);
    board->addChild(item);
    gottenItems.push_back(item);
    playEffect(PropsParser::getParser()->getAddMusicFile(item->getType()));
    if (CommunicateLayer* bar = GameDirector::getDirector()->getCommunicateLayer())
        bar->setText(item->getAddString(), true, true);
    const bool closeUp = !joinsWithoutCloseUp(item->getType());
    if (closeUp) {
        addOneWithCloseUp(item);
    } else {
        addOneWithoutCloseUp(item);
    }
    scheduleOnce(
        kCanUseMenuKey, [this](float dt) { canUseMenu(dt); }, closeUp ? kCloseUpSeconds : 0.f);
}

// Plays the item large at the middle of the screen, then flies it to the package button. The steps
// last 0.4 + 0.2 + 0.1 + 0.3 + 0.5 = 1.5 s, after which closeUpEnd puts it in the row. The item is
// already a child of the board, so the screen centre is converted to board space.
void ToolLayer::addOneWithCloseUp(ToolItem* item) {
    const engine::Vec2 centre = convertToBoardPoint(convertToWorldSpace({512.f, 384.f}));
    item->setPosition(centre);
    item->setScale(0.1f);
    // Holds the item at the centre for its first 0.1 s, whatever the caller does next.
    item->runAction(engine::MoveTo::create(0.1f, centre));
    auto* flyToBar = engine::Spawn::create(
        engine::MoveTo::create(0.5f, packageButton->getPosition()),
        engine::ScaleTo::create(0.5f, kBarScale), engine::FadeTo::create(0.5f, 100));
    // Until closeUpEnd the item is in arrivingItems and not in packageItems: sortItems does not
    // pull it out of its animation and pickOne does not find it, yet a save still includes it.
    arrivingItems.push_back(item);
    item->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.4f, 1.2f), engine::ScaleTo::create(0.2f, 0.8f),
        engine::ScaleTo::create(0.1f, 1.0f), engine::DelayTime::create(0.3f), flyToBar,
        engine::CallFunc::create([this, item] { closeUpEnd(item); })));
    playEffect("ding.wav");
}

void ToolLayer::closeUpEnd(ToolItem* item) {
    arrivingItems.remove(item);
    // Starts the slide into the row from below the package button, at the height of the row.
    item->setPosition(packageButton->getPositionX(), board->getContentSize().height / 2.f);
    addOneWithoutCloseUp(item);
}

// The common end of both ways in. Scale and opacity are set outright because the close-up leaves
// the item faded to 100. The item must be in packageItems before sortItems, or it would get no
// place, and the callback comes last, when the row is already in order.
void ToolLayer::addOneWithoutCloseUp(ToolItem* item) {
    item->setScale(kBarScale);
    item->setOpacity(255);
    packageItems.push_back(item);
    sortItems(true);
    pulsePackageButton();
    if (callBack)
        callBack->itemAdded(item);
}

// Shows where the item went, also with the bag folded away. It runs on the button alone, so the
// item's close-up and the menu's timing stay as they are; an arrival during a pulse starts it
// again from the button's own size.
void ToolLayer::pulsePackageButton() {
    packageButton->stopActionByTag(kPulseActionTag);
    packageButton->setScale(1.f);
    engine::Action* pulse =
        engine::Sequence::create(engine::ScaleTo::create(kPulseSeconds / 2.f, kPulseScale),
                                 engine::ScaleTo::create(kPulseSeconds / 2.f, 1.f));
    pulse->setTag(kPulseActionTag);
    packageButton->runAction(pulse);
}

// Takes an item out of the bar for good. It stays in gottenItems, so isPropsPickedUp keeps
// answering true for a kind that has been used up. Clearing pickedItem and detailItem keeps a
// running drag or an open panel from reaching the item afterwards.
void ToolLayer::removeOne(ToolItem* item) {
    if (!item)
        return;
    // Keeps the item alive for itemRemoved, after the lists and the board have let go of it.
    engine::RefPtr<ToolItem> keep(item);
    if (pickedItem == item)
        pickedItem = nullptr;
    if (detailItem == item)
        detailItem = nullptr;
    packageItems.remove(item);
    arrivingItems.remove(item);
    item->removeFromParent(true);
    if (callBack)
        callBack->itemRemoved(item);
    sortItems(true);
}

ToolItem* ToolLayer::pickOne(engine::Vec2 point) {
    return pickOne(point, nullptr);
}

// Returns the first item in row order under the point, or null. `except` is there for drops: the
// dragged item lies under the finger itself and would otherwise be found as its own target.
ToolItem* ToolLayer::pickOne(engine::Vec2 point, ToolItem* except) {
    for (ToolItem* item : packageItems.snapshot()) {
        if (item != except && item->pointInMe(point))
            return item;
    }
    return nullptr;
}

bool ToolLayer::isPropsPickedUp(PropsType type) const {
    for (ToolItem* item : gottenItems.snapshot()) {
        if (item->getType() == type)
            return true;
    }
    return false;
}

bool ToolLayer::isPointInBar(engine::Vec2 point) const {
    if (!isShowing)
        return false;
    // The board's bounding box is in this layer's space, so the point is converted to the layer
    // and not to the board.
    return board->getBoundingBox().containsPoint(convertToNodeSpace(point));
}

engine::Rect ToolLayer::getToolBarRect() const {
    return board->getBoundingBox();
}

engine::Vec2 ToolLayer::convertToBoardPoint(engine::Vec2 point) const {
    return board->convertToNodeSpace(point);
}

bool ToolLayer::isItemDetailShowing() const {
    return getChildByTag(kDetailTag) != nullptr;
}

// Opens a panel with the item's picture in the middle of the screen. The usable form moves the
// picture to the top edge and adds a use button. The panel hangs on this layer under kDetailTag,
// the tag by which isItemDetailShowing, removeItemDetail and kroClick find it.
void ToolLayer::showItemDetail(ToolItem* item, bool usable) {
    if (!item)
        return;
    detailItem = item;
    engine::Sprite* picture = engine::Sprite::createWithTexture(item->getTexture());
    engine::Sprite* panel =
        engine::Sprite::create(path(usable ? "prop_board_available.png" : "prop_board.png"));
    const engine::Size panelSize = panel->getContentSize();
    if (usable) {
        picture->setPosition(panelSize.width / 2.f,
                             panelSize.height - picture->getContentSize().height / 2.f);
    } else {
        picture->setPosition(panelSize.width / 2.f, panelSize.height / 2.f);
    }
    panel->addChild(picture);
    if (usable) {
        auto* use = imageItem("prop_board_yes.png", "prop_board_yes_select.png",
                              [this](engine::MenuItem* s) { itemUseClicked(s); });
        engine::Menu* menu = engine::Menu::createWith(use);
        panel->addChild(menu, 1);
        menu->setPosition(0.f, 0.f);
        use->setPosition(panelSize.width / 2.f, 52.f);
    }
    addChild(panel, 1, kDetailTag);
    panel->setPosition(512.f, 384.f);
}

// May be called with no panel open, as kroTouchesMoved does on every long move; detailItem and the
// communicate bar's text are then reset all the same.
void ToolLayer::removeItemDetail() {
    if (getChildByTag(kDetailTag))
        removeChildByTag(kDetailTag, true);
    detailItem = nullptr;
    if (CommunicateLayer* bar = GameDirector::getDirector()->getCommunicateLayer())
        bar->setText("", true, false);
}

void ToolLayer::itemUseClicked(engine::MenuItem*) {
    // removeOne clears detailItem but leaves the panel open, so the button can still be pressed
    // with no item behind it.
    if (!detailItem)
        return;
    // The sound is looked up before the callback, which may remove the item and so clear
    // detailItem.
    playEffect(PropsParser::getParser()->getUseItemClickedMusicFile(detailItem->getType()));
    if (callBack)
        callBack->toolItemClickedToUse(detailItem);
}

// Writes the kinds in the form initWithJsonFile reads. With nothing gotten and nothing carried the
// root stays null, which the reader accepts as an empty inventory.
std::string ToolLayer::getToolLayerInforJsonStr() const {
    Json::Value root;
    if (!gottenItems.empty())
        root["gettedProps"] = itemsJson(gottenItems.snapshot());
    // An item still in its close-up joins the board at the end of the row when the close-up
    // ends, so a save taken in between lists it there already; otherwise it would be lost.
    std::vector<ToolItem*> carried = packageItems.snapshot();
    for (ToolItem* item : arrivingItems.snapshot())
        carried.push_back(item);
    if (!carried.empty())
        root["packageProps"] = itemsJson(carried);
    return JsonReading::writeStyled(root);
}

bool ToolLayer::initWithJsonFile(std::string text) {
    if (text.empty())
        return true;
    // Everything is read before anything changes: a text that is not a whole inventory leaves
    // the bar as it was.
    Json::Value root;
    if (!JsonReading::parse(text, root) || !(root.isObject() || root.isNull())) {
        engine::log("Error : ToolLayer::initWithJsonFile --> json parse error!");
        return false;
    }
    std::vector<PropsType> gotten;
    std::vector<PropsType> carried;
    if (!readKinds(root, "gettedProps", gotten) || !readKinds(root, "packageProps", carried))
        return false;
    if (pickedItem && pickedItem->getParent() == this)
        pickedItem->removeFromParent(true);
    pickedItem = nullptr;
    // The open panel's item goes with the old contents; its use button must not reach it.
    detailItem = nullptr;
    for (ToolItem* item : packageItems.snapshot())
        item->stopAllActions();
    for (ToolItem* item : arrivingItems.snapshot())
        item->stopAllActions();
    packageItems.clear();
    arrivingItems.clear();
    gottenItems.clear();
    board->removeAllChildren(true);
    dressBoard();
    createMenu();
    for (PropsType type : gotten)
        gottenItems.push_back(ToolItem::createItem(type));
    for (PropsType type : carried) {
        ToolItem* item = ToolItem::createItem(type);
        packageItems.push_back(item);
        board->addChild(item);
        item->setScale(kBarScale);
    }
    sortItems(true);
    return true;
}

void ToolLayer::packageClicked(engine::MenuItem*) {
    if (isShowing) {
        // The panel describes an item of the bag: it goes when the player folds the bag away,
        // instead of floating over the room and taking its taps.
        removeItemDetail();
        hide(true);
    } else {
        show(true);
    }
}

void ToolLayer::homeItemClicked(engine::MenuItem*) {
    // The recover file is dumped before the page changes, while this bar still has its items.
    GameRecover::getRecover()->dumpRecoverFile();
    GameDirector::getDirector()->mainPage();
}

void ToolLayer::exitItemClicked(engine::MenuItem*) {
    showConfirmation("exit_board.png", "exit_word_yes.png", "exit_word_yes_select.png", kExitYesTag,
                     "exit_word_no.png", "exit_word_no_select.png", kExitNoTag);
}

void ToolLayer::restartItemClicked(engine::MenuItem*) {
    showConfirmation("resume_board.png", "resume_word_yes.png", "resume_word_yes_select.png",
                     kRestartYesTag, "resume_word_no.png", "resume_word_no_select.png",
                     kRestartNoTag);
}

// Shows a yes/no board over the running scene. Both questions share alertItemCliked as their
// handler, which tells the answers apart by tag alone, so the four tags must differ. The alert is
// a child of the scene and not of this bar.
void ToolLayer::showConfirmation(const char* boardPicture, const char* yesNormal,
                                 const char* yesSelected, int yesTag, const char* noNormal,
                                 const char* noSelected, int noTag) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        engine::log("Waring ToolLayer::showConfirmation : no running scene");
        return;
    }
    engine::Sprite* confirmBoard = engine::Sprite::create(path(boardPicture));
    auto handler = [this](engine::MenuItem* s) { alertItemCliked(s); };
    auto* yes = imageItem(yesNormal, yesSelected, handler);
    yes->setTag(yesTag);
    yes->setPosition(KroAlert::kLeftButtonX, KroAlert::kButtonRowY);
    auto* no = imageItem(noNormal, noSelected, handler);
    no->setTag(noTag);
    no->setPosition(KroAlert::kRightButtonX, KroAlert::kButtonRowY);
    engine::Menu* menu = engine::Menu::createWith(yes, no);
    auto* alert = new KroAlert(true);
    alert->setBaseContainer(confirmBoard, menu, false);
    confirmBoard->setPosition(512.f, 384.f);
    scene->addChild(alert, 128, kAlertTag);
    // The scene now holds the alert, so the reference from `new` is given up and removing the
    // child is enough to free it.
    alert->release();
}

void ToolLayer::alertItemCliked(engine::MenuItem* sender) {
    if (!sender)
        return;
    // The tag is read first because removing the alert can destroy the button that sent the click.
    const int tag = sender->getTag();
    // A restart replaces this bar; keep it alive until the handler is done.
    engine::RefPtr<ToolLayer> keep(this);
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        scene->removeChildByTag(kAlertTag, true);
    // Both "no" tags match neither branch: closing the alert is all they do.
    if (tag == kExitYesTag) {
        GameRecover::getRecover()->dumpRecoverFile();
        engine::Director::getInstance()->end();
    } else if (tag == kRestartYesTag) {
        GameRecover::getRecover()->removeRecover();
        GameDirector::getDirector()->makeNewAndJump(true);
    }
}

// Switches the home, restart and exit buttons. The package button is left out, so the bag can be
// folded and opened during a close-up too.
void ToolLayer::setMenuEnable(bool enable) {
    for (engine::MenuItemImage* button : {homeButton, restartButton, exitButton}) {
        button->setEnabled(enable);
        button->setVisible(enable);
    }
}

void ToolLayer::canUseMenu(float) {
    setMenuEnable(true);
}

void ToolLayer::kroTouchesBegan(engine::Vec2 point) {
    // A second finger starts a new gesture: the item the first one holds must not be left
    // off the board, so it goes back as after a release without a drop.
    putPickedItemBack();
    touchDownPoint = point;
    // A touch off the board folds the bar and picks nothing; pickedItem is already null here, so
    // the moves that follow drag nothing.
    if (!board->getBoundingBox().containsPoint(convertToNodeSpace(point))) {
        hide(true);
        return;
    }
    pickedItem = pickOne(point);
    if (pickedItem) {
        // A slide back to its place would go on in the bar layer's space: the item would run
        // from the finger. From here on the finger places it.
        pickedItem->stopActionByTag(kSortMoveTag);
        // The item moves to this layer so that it does not sink with the board when the bar folds
        // during the drag.
        reparentKeepingScreenPlace(pickedItem, this);
        pickedItem->log();
    }
}

// Follows the finger with the picked item. A move shorter than kDropDistance leaves an open panel
// alone, and while the panel is open the item stays put, so a shaky tap neither closes the panel
// nor drags.
void ToolLayer::kroTouchesMoved(engine::Vec2 point) {
    const float moved = touchDownPoint.distance(point);
    if (moved >= kDropDistance)
        removeItemDetail();
    if (isItemDetailShowing())
        return;
    if (!pickedItem || !pickedItem->getParent())
        return;
    pickedItem->setPosition(pickedItem->getParent()->convertToNodeSpace(point));
    // Dragging an item up off the board folds the bar away to free the scene.
    if (moved > kDropDistance && isShowing &&
        pickedItem->getPositionY() > board->getContentSize().height)
        hide(true);
}

// Decides the drop, which needs more than kDropDistance from the touch-down point; a move of
// exactly that distance closes a panel but drops nothing. The callback's dragedToMe is asked
// first, and an item under the finger gets its turn only when that refuses.
void ToolLayer::kroTouchesEnded(engine::Vec2 point) {
    const float moved = touchDownPoint.distance(point);
    if (moved > kDropDistance && !isItemDetailShowing()) {
        engine::log("ToolLayer::kroTouchesEnded dis > 20");
        if (callBack && pickedItem) {
            if (callBack->dragedToMe(point, pickedItem)) {
                // The receiver has taken the item. It is not put back on the board, and it is not
                // removed from packageItems here either; removeOne does that.
                pickedItem = nullptr;
                return;
            }
            // dragedToMe may have called removeOne on the item even while refusing it, which
            // clears pickedItem.
            if (pickedItem) {
                if (ToolItem* target = pickOne(point, pickedItem))
                    callBack->dragedItemToItem(pickedItem, target);
            }
        }
    }
    // Whatever the gesture was, an item taken off the board goes back and slides to its place.
    putPickedItemBack();
}

void ToolLayer::kroTouchesCancelled(engine::Vec2) {
    putPickedItemBack();
}

// Ends a drag without a drop. It does nothing when no item is held, so every path can call it,
// including after a callback has removed the item. An item that has lost its parent is not put
// back on the board.
void ToolLayer::putPickedItemBack() {
    if (!pickedItem)
        return;
    if (pickedItem->getParent())
        reparentKeepingScreenPlace(pickedItem, board);
    pickedItem = nullptr;
    sortItems(true);
}

void ToolLayer::kroClick(engine::Vec2 point) {
    ToolItem* item = pickOne(point);
    if (callBack && item)
        callBack->clickedItem(item);
    engine::Node* panel = getChildByTag(kDetailTag);
    // The panel is looked up after the callback, which may have opened it for this very click.
    // Requiring that no item was hit keeps such a panel open; only a tap beside both the items and
    // the panel closes it.
    if (panel && !item && !panel->getBoundingBox().containsPoint(convertToNodeSpace(point)))
        removeItemDetail();
}

void ToolLayer::kroDoubleClickDown(engine::Vec2 point) {
    ToolItem* item = pickOne(point);
    if (!item)
        return;
    playEffect(PropsParser::getParser()->getDoubleClickedMusicFile(item->getType()));
    if (callBack) {
        // Logged before the callback, which may remove the item.
        item->log();
        callBack->toolItemDoubleClicked(item);
    }
}

void ToolLayer::onExit() {
    putPickedItemBack();
    KroLayer::onExit();
}

// Moves an item between the board and this layer without a visible jump. A position is relative to
// the parent, so it is turned into world space before the item is detached and into the new
// parent's space afterwards. For a board whose origin is at world (0, -40), an item at (170, 80)
// has the world point (170, 40).
void ToolLayer::reparentKeepingScreenPlace(ToolItem* item, engine::Node* newParent) {
    if (!item || !newParent || item->getParent() == newParent)
        return;
    engine::Node* oldParent = item->getParent();
    const engine::Vec2 world =
        oldParent ? oldParent->convertToWorldSpace(item->getPosition()) : item->getPosition();
    // Between the two parents nothing else need hold the item, so a reference is kept across the
    // move.
    engine::RefPtr<ToolItem> keep(item);
    // Without cleanup: a running slide or close-up goes on after the move.
    if (oldParent)
        item->removeFromParent(false);
    newParent->addChild(item);
    item->setPosition(newParent->convertToNodeSpace(world));
}
