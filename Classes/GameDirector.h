#pragma once

#include "CommunicateLayer.h"
#include "KroLayer.h"
#include "ToolLayer.h"
#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class GameScene;
class GameWind;
class PopupLayer;

// Decides what the screen shows while the game is played: one scene per base window with the
// shared inventory bar, message bar and touch layer, pop-up windows over it, and the main menu.
class GameDirector {
  public:
    static constexpr int kPopupTag = 12345;
    static constexpr int kMessageBarTag = 11111;
    static constexpr int kToolBarTag = 11112;
    static constexpr int kTouchLayerTag = 11113;
    static constexpr int kMainMenuTag = 111110;
    static constexpr int kStartWindTag = 1000003;

    static GameDirector* getDirector();

    ToolLayer* getToolLayer() const { return toolLayer.get(); }
    CommunicateLayer* getCommunicateLayer() const { return communicateLayer.get(); }
    PopupLayer* getBaseLayer() const { return baseLayer; }
    GameScene* getScene() const { return scene; }
    KroLayer* getTouchLayer() const { return touchLayer.get(); }
    engine::Sprite* getClickMarker() const { return clickMarker; }

    int getCurrentBaseGameWindTag() const;
    int getCurrentPopGameWindTag() const;
    void swapWind(GameWind* wind);
    void popUp(GameWind* wind);
    void dissmissPop();
    void mainPage();
    bool isInMainPage() const;
    // The platform's back key, the one place the game answers it: an open close-up closes;
    // anything else is logged and left as it is.
    void backPressed();
    void action();
    void makeNewAndJump(bool fromStart);
    void clearAllBufferData();
    void setFingerprintPos(engine::Vec2 point);
    void createBaseLayer(GameScene* scene, bool withToolBar, bool withMessageBar);
    // A window layer that goes away stops being the base layer.
    void forgetLayer(const PopupLayer* layer);

  private:
    GameDirector();
    PopupLayer* popupLayer() const;
    static void moveInto(engine::Node* layer, GameScene* scene, int zOrder, int tag);

    engine::RefPtr<ToolLayer> toolLayer;
    engine::RefPtr<CommunicateLayer> communicateLayer;
    PopupLayer* baseLayer = nullptr;  // owned by its scene
    engine::RefPtr<KroLayer> touchLayer;
    engine::Sprite* clickMarker = nullptr;  // child of the touch layer
    // The scene built last; held so a scene that never reached the screen is still freed.
    GameScene* scene = nullptr;
    engine::RefPtr<GameScene> sceneRef;
};
