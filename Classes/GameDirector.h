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
    static constexpr int kMessageLogTag = 11114;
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
    // The back key (Esc on the desktop, back on Android), the one place the game answers it:
    // closes the panel or confirmation shown last, else an open close-up, else pauses a game in
    // progress. False when it had nothing to do (the main menu, the loading screen), so the
    // platform may do its own (leave the application).
    bool onBackPressed();
    void action();
    void makeNewAndJump(bool fromStart);
    void clearAllBufferData();
    void setFingerprintPos(engine::Vec2 point);
    void createBaseLayer(GameScene* scene, bool withToolBar, bool withMessageBar);
    // The message log over the game scene: the last lines of the message bar (key L, the log
    // button beside the bag). Opening it again refreshes it; a tap on it closes it.
    void toggleMessageLog();
    void closeMessageLog();
    bool isMessageLogShown() const;
    // A window layer that goes away stops being the base layer.
    void forgetLayer(const PopupLayer* layer);
    // Keeps the pictures near the windows on screen decoded and releases the others that
    // nothing shows (see PictureResidency). Called whenever the windows on screen change, and
    // by a game scene once it is on screen, when the scene it replaced has let go of its own.
    void keepPicturesNearScreen();
    // The window took another size: the scene, the bag and the message bar are laid out for it
    // (the message log, laid out when it opens, is opened again over the new shape).
    void fitToWindow();

  private:
    GameDirector();
    PopupLayer* popupLayer() const;
    static void moveInto(engine::Node* layer, GameScene* scene, int zOrder, int tag);

    engine::RefPtr<ToolLayer> toolLayer;
    engine::RefPtr<CommunicateLayer> communicateLayer;
    PopupLayer* baseLayer = nullptr;  // owned by its scene
    engine::RefPtr<KroLayer> touchLayer;
    // Held past its removal: a tap on the log closes it from inside its own touch handling.
    engine::RefPtr<engine::Node> messageLog;
    engine::Sprite* clickMarker = nullptr;  // child of the touch layer
    // The scene built last; held so a scene that never reached the screen is still freed.
    GameScene* scene = nullptr;
    engine::RefPtr<GameScene> sceneRef;
};
