#include "GameDirector.h"

#include "CommunicateLayer.h"
#include "DeviceAdapter.h"
#include "GameAssert.h"
#include "GameLayerFactory.h"
#include "GameLogic.h"
#include "GameScene.h"
#include "KroLayer.h"
#include "MainLayer.h"
#include "MenuPanel.h"
#include "MessageLogLayer.h"
#include "NPC.h"
#include "PausePanel.h"
#include "PictureResidency.h"
#include "PopupLayer.h"
#include "ResourcePathManager.h"
#include "ToolLayer.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/sprite.h"

namespace {
const char* const kSource = "jni/../../Classes/GameDirector";
constexpr float kMarkerFadeSeconds = 0.3f;

// Shows the scene; once it is on screen and the one before has gone, the pictures that only
// the old one showed are released.
void runScene(GameScene* scene) {
    scene->callWhenOnScreen([] { GameDirector::getDirector()->keepPicturesNearScreen(); });
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
}
}  // namespace

GameDirector* GameDirector::getDirector() {
    static GameDirector* director = new GameDirector();
    return director;
}

GameDirector::GameDirector() {
    engine::log("GameDirector --> construct!");
    // The bars lay themselves out from the screen edges in design space, which needs the
    // world offset that a game scene sets. The first game scene is built only later, so a
    // throw-away one sets it now; otherwise every launch would raise the adapter's assertion.
    GameScene::createScene();
    toolLayer = ToolLayer::createLayer();
    communicateLayer = CommunicateLayer::createLayer();
    touchLayer = KroLayer::create();
    clickMarker = engine::Sprite::create(ResourcePathManager::getManager()->getPath("click.png"));
    touchLayer->addChild(clickMarker);
    // Invisible until setFingerprintPos() places it.
    clickMarker->setOpacity(0);
    GameLayerFactory::getFactory();
}

int GameDirector::getCurrentBaseGameWindTag() const {
    if (!baseLayer || !baseLayer->getGameWind())
        return -1;
    return baseLayer->getGameWind()->getTag();
}

// Finds the pop-up by its tag on each call instead of keeping a pointer, so nothing goes stale
// when its scene is freed.
PopupLayer* GameDirector::popupLayer() const {
    if (!scene)
        return nullptr;
    return dynamic_cast<PopupLayer*>(scene->getChildByTag(kPopupTag));
}

int GameDirector::getCurrentPopGameWindTag() const {
    PopupLayer* pop = popupLayer();
    if (!pop || !pop->getGameWind())
        return -1;
    return pop->getGameWind()->getTag();
}

void GameDirector::moveInto(engine::Node* layer, GameScene* scene, int zOrder, int tag) {
    // Holds the layer while it has no parent; the old parent's reference might be the last one.
    engine::RefPtr<engine::Node> keep(layer);
    // Without cleanup, so the layer's slides and timers carry on in the new scene.
    if (layer->getParent())
        layer->removeFromParent(false);
    scene->addChild(layer, zOrder, tag);
    // A layer hidden in the previous scene shows again in the new one.
    layer->setVisible(true);
}

// Both bars go to z-order 2, above pop-ups at 1, and the touch layer to 3, so the click marker is
// drawn over bars and pop-ups alike. The bars are optional; the touch layer is moved in every
// time.
void GameDirector::createBaseLayer(GameScene* target, bool withToolBar, bool withMessageBar) {
    if (!target)
        return;
    if (withMessageBar && communicateLayer)
        moveInto(communicateLayer.get(), target, 2, kMessageBarTag);
    if (withToolBar && toolLayer)
        moveInto(toolLayer.get(), target, 2, kToolBarTag);
    moveInto(touchLayer.get(), target, 3, kTouchLayerTag);
}

void GameDirector::swapWind(GameWind* wind) {
    if (!wind) {
        GameAssert::raise(kSource, "swapWind", 180);
        return;
    }
    if (communicateLayer)
        communicateLayer->enterRoom(wind->getTag());
    GameScene* next = GameScene::createScene();
    scene = next;
    sceneRef = next;
    createBaseLayer(next, true, true);
    auto* layer = new PopupLayer(wind);
    baseLayer = layer;
    next->addChild(layer);
    layer->release();
    next->fillLetterbox(layer->getPopBase());
    // Until the new window is on screen the old one still holds its pictures: what was kept
    // for its sake goes now, and the pictures near the new one are decoded once it is on
    // screen (see runScene), so the two neighbourhoods are never decoded at once.
    PictureResidency::keepPicturesNear(wind, nullptr, PictureResidency::Prefetch::No);
    runScene(next);
}

void GameDirector::popUp(GameWind* wind) {
    if (!wind) {
        GameAssert::raise(kSource, "popUp", 195);
        return;
    }
    if (!scene) {
        engine::log("Waring GameDirector::popUp : no scene to show window %d over", wind->getTag());
        return;
    }
    auto* layer = new PopupLayer(wind);
    scene->addChild(layer, 1, kPopupTag);
    layer->release();
    if (baseLayer)
        baseLayer->setTouchEnabled(false);
    keepPicturesNearScreen();
}

void GameDirector::dissmissPop() {
    if (PopupLayer* pop = popupLayer()) {
        pop->setTouchEnabled(false);
        scene->removeChild(pop, true);
    }
    if (baseLayer) {
        baseLayer->setTouchEnabled(true);
        // The hotspot that opened the close-up rests again now that it is closed.
        if (GameWind* wind = baseLayer->getGameWind())
            for (NPC* npc : wind->getNPCs())
                if (npc)
                    npc->releaseAct();
    }
    keepPicturesNearScreen();
}

void GameDirector::mainPage() {
    // The menu shows none of the shared layers; they are taken off the game scene without
    // cleanup, so their timers (the message bar's queue) pause now and go on with the next
    // game scene instead of dying with this one.
    for (engine::Node* shared : {static_cast<engine::Node*>(toolLayer.get()),
                                 static_cast<engine::Node*>(communicateLayer.get()),
                                 static_cast<engine::Node*>(touchLayer.get())}) {
        if (shared && shared->getParent())
            shared->removeFromParent(false);
    }
    GameScene* next = GameScene::createScene();
    scene = next;
    sceneRef = next;
    // The menu has no base window: the base tag reads -1 from here on, and popUp() finds no base
    // layer to disable.
    baseLayer = nullptr;
    MainLayer* menu = MainLayer::create();
    next->addChild(menu, 0, kMainMenuTag);
    next->fillLetterbox(menu->getBackground());
    runScene(next);
}

bool GameDirector::isInMainPage() const {
    // The tagged menu node is the only record of being on the main page, so building another scene
    // ends that state by itself.
    return scene && scene->getChildByTag(kMainMenuTag) != nullptr;
}

bool GameDirector::onBackPressed() {
    if (MenuPanel::closeTop()) {
        engine::log("GameDirector::onBackPressed --> closed the panel shown last");
        return true;
    }
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // The bag's Exit and Restart questions: back answers no.
    if (running && running->getChildByTag(ToolLayer::kAlertTag)) {
        running->removeChildByTag(ToolLayer::kAlertTag, true);
        return true;
    }
    PopupLayer* pop = popupLayer();
    if (pop && pop->closeByBack()) {
        engine::log("GameDirector::onBackPressed --> closed the close-up");
        return true;
    }
    // Only a room of the game on screen pauses: not the menu, not a scene still on its way.
    if (isInMainPage() || !baseLayer || running != scene || !PausePanel::open()) {
        engine::log("GameDirector::onBackPressed --> nothing to close or pause");
        return false;
    }
    engine::log("GameDirector::onBackPressed --> paused the game");
    return true;
}

void GameDirector::action() {
    swapWind(GameLayerFactory::getFactory()->getGameWind(kStartWindTag));
}

void GameDirector::makeNewAndJump(bool fromStart) {
    GameWind* base = nullptr;
    GameWind* pop = nullptr;
    // Both windows are read before the clearing below, which sets `scene` to null and so makes
    // popupLayer() find nothing.
    if (baseLayer && scene) {
        base = baseLayer->getGameWind();
        if (PopupLayer* layer = popupLayer())
            pop = layer->getGameWind();
    }
    clearAllBufferData();
    if (fromStart) {
        action();
        return;
    }
    if (!base) {
        GameAssert::raise(kSource, "makeNewAndJump", 107);
        return;
    }
    // The same window objects are shown again, so they must outlive resetGameWindData(). The base
    // goes first because popUp() adds to the scene that swapWind() builds.
    swapWind(base);
    if (pop)
        popUp(pop);
}

void GameDirector::clearAllBufferData() {
    engine::log(
        "GameDirector::clearAllBufferData-----> will clear GameLogic,recreate toolLayer,reset "
        "GameLayerFactory GameWindGame");
    GameLogic::getLogic()->clearBufferData();
    if (toolLayer) {
        toolLayer->removeFromParent(true);
        toolLayer.reset();
    }
    // Lines still waiting belong to the game that is over.
    if (communicateLayer)
        communicateLayer->reset();
    toolLayer = ToolLayer::createLayer();
    scene = nullptr;
    sceneRef.reset();
    GameLayerFactory::getFactory()->resetGameWindData();
}

void GameDirector::setFingerprintPos(engine::Vec2 point) {
    if (!clickMarker)
        return;
    clickMarker->setPosition(touchLayer->convertToNodeSpace(point));
    // A fade left from the previous touch would keep lowering the opacity set next.
    clickMarker->stopAllActions();
    clickMarker->setOpacity(255);
    clickMarker->runAction(
        engine::EaseIn::create(engine::FadeTo::create(kMarkerFadeSeconds, 0), 1.0f));
}

void GameDirector::keepPicturesNearScreen() {
    const GameWind* base = baseLayer ? baseLayer->getGameWind() : nullptr;
    PopupLayer* pop = popupLayer();
    PictureResidency::keepPicturesNear(base, pop ? pop->getGameWind() : nullptr,
                                       PictureResidency::Prefetch::Yes);
}

void GameDirector::forgetLayer(const PopupLayer* layer) {
    // The comparison protects a newer base layer: swapWind() may already have set one when an
    // older layer reports that it is going away.
    if (layer && baseLayer == layer)
        baseLayer = nullptr;
}

void GameDirector::toggleMessageLog() {
    if (isMessageLogShown()) {
        closeMessageLog();
        return;
    }
    // Only over a game scene: the main menu has no message bar.
    if (!scene || isInMainPage() || !communicateLayer)
        return;
    messageLog = MessageLogLayer::create(communicateLayer->history());
    scene->addChild(messageLog.get(), 4, kMessageLogTag);
    engine::log("GameDirector : the message log shows %zu lines",
                communicateLayer->history().size());
}

void GameDirector::closeMessageLog() {
    if (messageLog && messageLog->getParent()) {
        messageLog->removeFromParent(true);
        engine::log("GameDirector : the message log is closed");
    }
}

void GameDirector::fitToWindow() {
    DeviceAdapter::getAdapter()->remeasure();
    // The scene first: the bag and the bar find the window's edges through its placement.
    if (scene)
        scene->fitToWindow();
    if (toolLayer)
        toolLayer->fitToWindow();
    if (communicateLayer)
        communicateLayer->fitToWindow();
    if (isMessageLogShown()) {
        closeMessageLog();
        toggleMessageLog();
    }
}

bool GameDirector::isMessageLogShown() const {
    return messageLog && messageLog->getParent() != nullptr;
}
