/*
 * Puts pickable props and plain sprites into a window and moves a prop to the inventory bar when
 * it is picked up. A prop is a picture sprite with a hidden ToolItem as its child, and
 * pickableItems lists the pictures still lying in the window. pickableItemInPoint finds the
 * picture under a point, and pickUp moves its ToolItem to the bar, drops the picture and then
 * calls onPropsPickedUp.
 */
#include "GameLayer.h"

#include "CommunicateLayer.h"
#include "GameDirector.h"
#include "ResourcePathManager.h"
#include "ToolItem.h"
#include "ToolLayer.h"
#include "engine/log.h"

GameLayer::GameLayer() : pathManager(ResourcePathManager::getManager()) {
    setTouchEnabled(true);
}

GameLayer::~GameLayer() {
    pickableItems.clear();
}

void GameLayer::onPropsPickedUp(PropsType) {}

engine::Sprite* GameLayer::simpleCreateProps_Res(PropsType type, std::string picture,
                                                 engine::Node* parent, engine::Vec2 position,
                                                 int zOrder) {
    // Gives null for a prop that was already picked up, so callers must expect it. Without a bar
    // there is nothing to ask, and the prop is created.
    ToolLayer* bar = GameDirector::getDirector()->getToolLayer();
    if (bar && bar->isPropsPickedUp(type))
        return nullptr;
    return simpleCreateProps_Res_Force(type, std::move(picture), parent, position, zOrder);
}

engine::Sprite* GameLayer::simpleCreateProps_Res_Force(PropsType type, std::string picture,
                                                       engine::Node* parent, engine::Vec2 position,
                                                       int zOrder) {
    ToolItem* item = ToolItem::createItem(type);
    engine::Sprite* sprite = simpleCreateSprite_Res(std::move(picture), parent, position, zOrder);
    // getCreatedProps and pickUp find the item again by this tag. It stays hidden because the
    // picture stands for it until it is picked up.
    sprite->addChild(item, 0, kPropItemTag);
    item->setVisible(false);
    pickableItems.push_back(sprite);
    return sprite;
}

engine::Sprite* GameLayer::simpleCreateSprite_Res(std::string picture, engine::Node* parent,
                                                  engine::Vec2 position, int zOrder) {
    // An empty name skips the path lookup and ends as a sprite without an image.
    if (picture.empty())
        return simpleCreateSprite("", parent, position, zOrder);
    return simpleCreateSprite(pathManager->getPath(std::move(picture)), parent, position, zOrder);
}

engine::Sprite* GameLayer::simpleCreateSprite(std::string path, engine::Node* parent,
                                              engine::Vec2 position, int zOrder) {
    engine::Sprite* sprite = path.empty() ? engine::Sprite::create() : engine::Sprite::create(path);
    if (parent)
        parent->addChild(sprite, zOrder);
    sprite->setPosition(position);
    return sprite;
}

engine::Sprite* GameLayer::getCreatedProps(PropsType type) const {
    for (engine::Sprite* picture : pickableItems.snapshot()) {
        auto* item = dynamic_cast<ToolItem*>(picture->getChildByTag(kPropItemTag));
        if (item && item->getType() == type)
            return picture;
    }
    return nullptr;
}

void GameLayer::removeAllPickableItems() {
    // Walks a snapshot, so the list may change while pictures leave their parents.
    for (engine::Sprite* picture : pickableItems.snapshot())
        picture->removeFromParent(true);
    pickableItems.clear();
}

bool GameLayer::nodeContainsPoint(const engine::Node* node, engine::Vec2 point) {
    if (!node || !node->isVisible())
        return false;
    const engine::Node* parent = node->getParent();
    // The bounding box is in the parent's space: with an unscaled parent whose origin lies at
    // (100, 50), the world point (130, 70) is tested as (30, 20).
    const engine::Vec2 local = parent ? parent->convertToNodeSpace(point) : point;
    return node->getBoundingBox().containsPoint(local);
}

engine::Sprite* GameLayer::pickableItemInPoint(engine::Vec2 point) const {
    // On overlap the first picture in the list wins; z order plays no part.
    for (engine::Sprite* picture : pickableItems.snapshot()) {
        if (nodeContainsPoint(picture, point))
            return picture;
    }
    return nullptr;
}

engine::Node* GameLayer::spriteInPoint(const engine::RefArray<engine::Node>& nodes,
                                       engine::Vec2 point) {
    for (engine::Node* node : nodes.snapshot()) {
        if (nodeContainsPoint(node, point))
            return node;
    }
    return nullptr;
}

void GameLayer::pickUp(engine::Sprite* picture) {
    if (!picture)
        return;
    auto* item = dynamic_cast<ToolItem*>(picture->getChildByTag(kPropItemTag));
    ToolLayer* bar = GameDirector::getDirector()->getToolLayer();
    if (!item || !bar)
        return;
    // Where the item stood on screen, before it leaves the picture.
    const engine::Vec2 world = picture->convertToWorldSpace(item->getPosition());
    // Leaving the parent may drop the last reference to either object, so both are held until the
    // end of the method, where the item's type is still read.
    engine::RefPtr<ToolItem> keep(item);
    engine::RefPtr<engine::Sprite> keepPicture(picture);
    item->removeFromParent(true);
    bar->addOne(item);
    item->setVisible(true);
    item->setPosition(bar->convertToBoardPoint(world));
    pickableItems.remove(picture);
    picture->removeFromParent(true);
    // Called last, when the bar and the list already show the new state.
    onPropsPickedUp(item->getType());
}

void GameLayer::msg(std::string text, bool animated) {
    CommunicateLayer* bar = GameDirector::getDirector()->getCommunicateLayer();
    if (!bar) {
        engine::log("Waring GameLayer-->msg : CommunicateLayer is not ready!");
        return;
    }
    bar->setText(std::move(text), animated, false);
}
