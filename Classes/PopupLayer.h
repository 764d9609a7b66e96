#pragma once

#include "GameLayer.h"
#include "NPC.h"
#include "ToolLayer.h"

// Shows one window (a base scene or a pop-up close-up) and turns touches on it into game events:
// it offers each to the rules first, then picks up props, selects the hotspot under the finger
// and follows the target window of its state. It receives the inventory bar's item gestures and
// its hotspots' change notices and hands them to the rules.
class PopupLayer : public GameLayer, public NPC_CallBack, public ToolLayerCallBack {
  public:
    // Tag of a pop-up window layer on its scene.
    static constexpr int kPopupTag = 12345;

    explicit PopupLayer(GameWind* wind);
    ~PopupLayer() override;

    void clickedItem(ToolItem* item) override;
    void dragedItemToItem(ToolItem* dragged, ToolItem* target) override;
    bool dragedToMe(engine::Vec2 point, ToolItem* item) override;
    void toolItemDoubleClicked(ToolItem* item) override;
    void toolItemClickedToUse(ToolItem* item) override;
    virtual void onWindowReady();
    virtual void onClickNPC_Business(NPC* npc);
    virtual bool onGettedPropsNPC_Business(NPC* npc, ToolItem* item, engine::Vec2 point);
    void onNPCStateChanged(NPC* npc) override;
    void onNPCActiveChanged(NPC* npc) override;
    virtual void onNPCCreated(NPC* npc);
    virtual bool canSwapScene(NPC* npc, GameWind* target);
    virtual bool canPopUpWind(NPC* npc, GameWind* target);

    void touchesBegan(const engine::TouchSet& touches) override;
    void kroClick(engine::Vec2 point) override;
    void kroTouchesBegan(engine::Vec2 point) override;
    void kroTouchesMoved(engine::Vec2 point) override;
    void kroTouchesEnded(engine::Vec2 point) override;
    void onPropsPickedUp(PropsType type) override;

    void initWithWind();
    NPC* pickNPC(engine::Vec2 point) const;
    void deActOtherNPC(NPC* keep);
    GameWind* getGameWind() const { return wind; }
    engine::Sprite* getPopBase() const { return background; }
    // The back key: a close-up closes as a tap beside it would; false (nothing done) for a
    // base window, or while the bag's item detail owns the screen.
    bool closeByBack();

  private:
    bool isPopWindow() const;
    void buildBackground();
    void buildOverlay();
    void startSounds();
    void followTarget(NPC* npc);
    static void playClickedSound(NPC* npc);
    void detachHotspots();
    // The detail panel owns the current touch: it was open when the touch began (whichever
    // layer heard the touch first may have closed it since), or it is open now.
    bool detailOwnsTouch() const;
    // Takes this close-up off the screen and gives the bag back to the base window.
    static void close();

    GameWind* wind = nullptr;              // owned by the window registry
    engine::Sprite* background = nullptr;  // child
    bool touchBeganOverDetail = false;
};
