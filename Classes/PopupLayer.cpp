/*
 * Puts one window on screen, base scene or pop-up, and turns touches on it into game events. The
 * constructor builds the background, starts the sounds, takes over the tool bar's callbacks and
 * gives each hotspot a sprite and this layer as listener; the destructor undoes those links. A
 * touch passes a fixed series of checks (open item detail, tool bar, game rules, props, hotspots),
 * and the first that claims it ends the handling. Decisions about the game itself are forwarded to
 * GameLogic along with the layer and its window.
 */
#include "PopupLayer.h"

#include "GameDirector.h"
#include "GameLogic.h"
#include "Music.h"
#include "ResourcePathManager.h"
#include "ToolItem.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/sprite.h"

namespace {
GameLogic* rules() {
    return GameLogic::getLogic();
}
ToolLayer* toolBar() {
    return GameDirector::getDirector()->getToolLayer();
}
}  // namespace

// The order matters: initWithWind needs the background as a parent, and old sounds must stop
// before startSounds or the new ones would be cut off.
PopupLayer::PopupLayer(GameWind* wind) : wind(wind) {
    buildBackground();
    if (ToolLayer* bar = toolBar())
        bar->hide(true);
    if (isPopWindow()) {
        buildOverlay();
    } else {
        // A new base window brings its own sound; a pop-up keeps the base window's playing.
        Music::sharedMusicPlayer()->stopBackgroundSound(true);
        Music::sharedMusicPlayer()->stopAllEffect();
    }
    startSounds();
    if (ToolLayer* bar = toolBar())
        bar->setCallBack(this);
    initWithWind();
    onWindowReady();
}

PopupLayer::~PopupLayer() {
    detachHotspots();
    GameDirector::getDirector()->forgetLayer(this);
}

void PopupLayer::detachHotspots() {
    // Hotspots, the window and the bar outlive this layer: leave none of them pointing at it.
    if (wind) {
        for (NPC* npc : wind->getNPCs()) {
            if (!npc)
                continue;
            // A newer layer for the same window may already have taken the hotspot over, so only
            // links that still point here are cleared.
            if (npc->getCallBack() == this) {
                npc->setCallBack(nullptr);
                npc->setRelativedSprite(nullptr);
            }
        }
        if (background && wind->getRelativedBg() == background)
            wind->setRelativedBg(nullptr);
    }
    ToolLayer* bar = toolBar();
    if (bar && bar->getCallBack() == static_cast<ToolLayerCallBack*>(this))
        bar->setCallBack(nullptr);
}

bool PopupLayer::isPopWindow() const {
    return wind && wind->getType() == New_Pop;
}

// Without a picture an empty sprite is used, so background can be relied on later for hit tests
// and as a parent of hotspots.
void PopupLayer::buildBackground() {
    const std::string bgFile = wind ? wind->getBGFile() : std::string();
    background = bgFile.empty() ? engine::Sprite::create()
                                : engine::Sprite::create(pathManager->getPath(bgFile));
    background->setPosition(designSize.width / 2.f, designSize.height / 2.f);
    addChild(background);
}

void PopupLayer::buildOverlay() {
    engine::Sprite* overlay = engine::Sprite::create(pathManager->getPath("BG_overlap.png"));
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    // The rectangle is given in points, so the pixel size is divided by the content scale: at a
    // scale of 2 it is 750 by 384. The order of -1 puts the overlay behind the background.
    overlay->setTextureRect(engine::Rect(0.f, 0.f, 1500.f / scale, 768.f / scale));
    addChild(overlay, -1);
    overlay->setPosition(designSize.width / 2.f, designSize.height / 2.f);
}

void PopupLayer::startSounds() {
    if (!wind)
        return;
    if (!wind->getMp3File().empty())
        Music::sharedMusicPlayer()->playBackgroundSound(wind->getMp3File(), true);
    if (!wind->getEffectFile().empty())
        Music::sharedMusicPlayer()->playEffectSound(wind->getEffectFile(), false);
}

void PopupLayer::initWithWind() {
    if (!wind)
        return;
    wind->setRelativedBg(background);
    if (wind->getType() == New_Invalid)
        engine::log(
            "Waring PopupLayer::initWithWind : window %d has no valid type, shown as a base "
            "window",
            wind->getTag());
    // A pop-up's hotspots sit in the background's coordinates, a base window's in the layer's.
    // pickNPC has to convert points into the same space.
    engine::Node* spriteParent = isPopWindow() ? static_cast<engine::Node*>(background) : this;
    NPC* hot = nullptr;
    for (NPC* npc : wind->getNPCs()) {
        if (!npc)
            continue;
        // If several hotspots are hot, the last in the list gives the opening message.
        if (npc->isHot())
            hot = npc;
        engine::Sprite* sprite = engine::Sprite::create();
        npc->setRelativedSprite(sprite);
        npc->setCallBack(this);
        spriteParent->addChild(sprite, npc->getZOrder());
        // Runs while later hotspots in the list still lack their sprite and listener; work on the
        // whole window belongs in onWindowReady.
        onNPCCreated(npc);
    }
    if (hot && hot->getCurrentState())
        msg(hot->getCurrentState()->getMsg(), true);
}

// Where rectangles overlap, the first hotspot in the window's list wins; neither priority nor
// drawing order is consulted.
NPC* PopupLayer::pickNPC(engine::Vec2 point) const {
    if (!wind)
        return nullptr;
    const engine::Vec2 local =
        isPopWindow() ? background->convertToNodeSpace(point) : convertToNodeSpace(point);
    for (NPC* npc : wind->getNPCs()) {
        if (npc && npc->pointInMyRect(local))
            return npc;
    }
    return nullptr;
}

// Passing null puts every hotspot to rest.
void PopupLayer::deActOtherNPC(NPC* keep) {
    if (!wind)
        return;
    for (NPC* npc : wind->getNPCs()) {
        if (npc && npc != keep)
            npc->setAct(false);
    }
}

void PopupLayer::touchesBegan(const engine::TouchSet& touches) {
    ToolLayer* bar = toolBar();
    // Remembered for the whole touch: if the detail closes while the finger is down, the rest of
    // that touch must not reach the room behind it.
    touchBeganOverDetail = bar && bar->isItemDetailShowing();
    GameLayer::touchesBegan(touches);
}

bool PopupLayer::detailOwnsTouch() const {
    ToolLayer* bar = toolBar();
    return touchBeganOverDetail || (bar && bar->isItemDetailShowing());
}

// Any press outside the detail clears the message first. After that only a pop-up goes on, and it
// closes when the press misses the bar, the rules, the bar's items and its own picture.
void PopupLayer::kroTouchesBegan(engine::Vec2 point) {
    ToolLayer* bar = toolBar();
    if (detailOwnsTouch())
        return;
    msg("", false);
    if (bar && bar->isPointInBar(point))
        return;
    if (rules()->onClickBegin(this, point, wind))
        return;
    if (!isPopWindow())
        return;
    if (bar && bar->pickOne(point))
        return;
    // The bounding box is in the layer's coordinates, so the point is converted with the layer's
    // own method, not the background's.
    if (background->getBoundingBox().containsPoint(convertToNodeSpace(point)))
        return;
    // Closing removes this layer from its scene; the touch dispatcher keeps it alive until this
    // handler has returned, and nothing below touches the layer's members.
    close();
}

// The pop-up's constructor took the tool bar's callbacks, so they are handed back to the base
// layer here; otherwise item taps would no longer reach the room.
void PopupLayer::close() {
    GameDirector* director = GameDirector::getDirector();
    director->dissmissPop();
    if (ToolLayer* current = director->getToolLayer())
        current->setCallBack(director->getBaseLayer());
}

// False means nothing was closed: this is a base window, or the item detail has the touch.
bool PopupLayer::closeByBack() {
    if (!isPopWindow() || detailOwnsTouch())
        return false;
    close();
    return true;
}

void PopupLayer::kroTouchesMoved(engine::Vec2 point) {
    if (detailOwnsTouch())
        return;
    rules()->onClickMoved(this, point, wind);
}

void PopupLayer::kroTouchesEnded(engine::Vec2 point) {
    GameDirector::getDirector()->setFingerprintPos(point);
    // Read before the flag is cleared, or the end of a touch that began over the detail would be
    // passed to the rules.
    const bool ownedByDetail = detailOwnsTouch();
    touchBeganOverDetail = false;
    if (ownedByDetail)
        return;
    rules()->onClickEnd(this, point, wind);
}

// The rules can claim the click first, then a prop lying at the point, then a hotspot. A click on
// empty space still puts all hotspots to rest.
void PopupLayer::kroClick(engine::Vec2 point) {
    ToolLayer* bar = toolBar();
    if (detailOwnsTouch() || (bar && bar->isPointInBar(point)))
        return;
    if (rules()->onClicked(this, point, wind))
        return;
    if (engine::Sprite* prop = pickableItemInPoint(point)) {
        pickUp(prop);
        return;
    }
    NPC* npc = pickNPC(point);
    deActOtherNPC(npc);
    if (!npc)
        return;
    npc->setAct(true);
    // The state is read after setAct, because the rules hear of the activation and may have
    // changed it by then.
    if (npc->getCurrentState())
        msg(npc->getCurrentState()->getMsg(), true);
    onClickNPC_Business(npc);
    followTarget(npc);
}

// Reads the state afresh, since the rules have just run and may have moved the hotspot on. With no
// target, or when the rules refuse the move, only the clicked sound plays.
void PopupLayer::followTarget(NPC* npc) {
    NPC_State* state = npc->getCurrentState();
    GameWind* target = state ? state->getWind() : nullptr;
    if (target && target->getType() == New_Pop && canPopUpWind(npc, target)) {
        playClickedSound(npc);
        GameDirector::getDirector()->popUp(target);
        return;
    }
    if (target && target->getType() == New_Base && canSwapScene(npc, target)) {
        playClickedSound(npc);
        GameDirector::getDirector()->swapWind(target);
        return;
    }
    playClickedSound(npc);
}

void PopupLayer::playClickedSound(NPC* npc) {
    NPC_State* state = npc->getCurrentState();
    if (state && !state->getNPCClickedMusicFile().empty())
        Music::sharedMusicPlayer()->playEffectSound(state->getNPCClickedMusicFile(), false);
}

bool PopupLayer::dragedToMe(engine::Vec2 point, ToolItem* item) {
    // Unlike kroClick, this rests the target hotspot too, so the setAct below counts as a change
    // and its sound and notification come again even if it was already active.
    deActOtherNPC(nullptr);
    NPC* npc = pickNPC(point);
    if (!npc)
        return false;
    npc->setAct(true);
    return onGettedPropsNPC_Business(npc, item, point);
}

void PopupLayer::onPropsPickedUp(PropsType type) {
    rules()->onGetProps(this, wind, type);
}
void PopupLayer::clickedItem(ToolItem* item) {
    rules()->onToolItemClicked(item);
}
void PopupLayer::dragedItemToItem(ToolItem* dragged, ToolItem* target) {
    rules()->onToolItemDragToToolItem(dragged, target);
}
void PopupLayer::toolItemDoubleClicked(ToolItem* item) {
    rules()->doubleClikedToolItem(item);
}
void PopupLayer::toolItemClickedToUse(ToolItem* item) {
    rules()->onToolItemClickedToUse(item);
}
// Called last in the constructor, when the hotspots have their sprites and the tool bar already
// reports to this layer.
void PopupLayer::onWindowReady() {
    rules()->onGameWindowReady(this, wind);
}
void PopupLayer::onClickNPC_Business(NPC* npc) {
    rules()->onClickNPC_Business(this, wind, npc);
}
bool PopupLayer::onGettedPropsNPC_Business(NPC* npc, ToolItem* item, engine::Vec2 point) {
    return rules()->onGettedPropsNPC_Business(this, wind, npc, item, point);
}
// Arrives after the state's sound and picture have been handled; silent changes never get here.
void PopupLayer::onNPCStateChanged(NPC* npc) {
    rules()->onNPCStateChanged(this, wind, npc);
}
void PopupLayer::onNPCActiveChanged(NPC* npc) {
    rules()->onNPCActiveChanged(this, wind, npc);
}
void PopupLayer::onNPCCreated(NPC* npc) {
    rules()->onNPCCreate(this, wind, npc);
}
// Asked before the clicked sound and the scene change, so a refusal leaves the player in the
// current window.
bool PopupLayer::canSwapScene(NPC* npc, GameWind* target) {
    return rules()->canSwapScene(this, wind, target, npc);
}
bool PopupLayer::canPopUpWind(NPC* npc, GameWind* target) {
    return rules()->canPopUpWind(this, wind, target, npc);
}
