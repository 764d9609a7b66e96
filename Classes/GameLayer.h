#pragma once

#include <string>

#include "KroLayer.h"
#include "PropsParser.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class ResourcePathManager;

// The base of the window layer: pickable props (pictures lying in the window that carry an
// inventory item), small sprite factories, hit tests and a short way to the message bar.
class GameLayer : public KroLayer {
  public:
    // Tag of the hidden inventory item inside a prop picture.
    static constexpr int kPropItemTag = 11111;

    GameLayer();
    ~GameLayer() override;

    virtual void onPropsPickedUp(PropsType type);

    engine::Sprite* simpleCreateProps_Res(PropsType type, std::string picture, engine::Node* parent,
                                          engine::Vec2 position, int zOrder);
    engine::Sprite* simpleCreateProps_Res_Force(PropsType type, std::string picture,
                                                engine::Node* parent, engine::Vec2 position,
                                                int zOrder);
    engine::Sprite* simpleCreateSprite_Res(std::string picture, engine::Node* parent,
                                           engine::Vec2 position, int zOrder);
    engine::Sprite* simpleCreateSprite(std::string path, engine::Node* parent,
                                       engine::Vec2 position, int zOrder);
    engine::Sprite* getCreatedProps(PropsType type) const;
    void removeAllPickableItems();
    engine::Sprite* pickableItemInPoint(engine::Vec2 point) const;
    static engine::Node* spriteInPoint(const engine::RefArray<engine::Node>& nodes,
                                       engine::Vec2 point);
    void pickUp(engine::Sprite* picture);
    void msg(std::string text, bool animated);

    const engine::RefArray<engine::Sprite>& getPickableItems() const { return pickableItems; }
    engine::Size getDesignSize() const { return designSize; }

  protected:
    // Whether the node is visible and the point (in the node's parent's space once converted
    // from world space) falls in its bounding box.
    static bool nodeContainsPoint(const engine::Node* node, engine::Vec2 point);

    engine::Size designSize{1024.f, 768.f};
    ResourcePathManager* pathManager = nullptr;
    engine::RefArray<engine::Sprite> pickableItems{10};
};
