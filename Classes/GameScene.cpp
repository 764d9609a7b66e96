#include "GameScene.h"

#include "DeviceAdapter.h"
#include "LetterboxFill.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "engine/texture.h"

GameScene::GameScene() {
    DeviceAdapter* adapter = DeviceAdapter::getAdapter();
    setScale(adapter->getSceneScale());
    setPosition(adapter->getSceneOffset());
    // Where the design origin lands on screen; screen-to-design conversion needs it.
    adapter->setWorldOffset(convertToWorldSpace(engine::Vec2(0.f, 0.f)));
}

GameScene* GameScene::createScene() {
    auto* scene = new GameScene();
    scene->autorelease();
    return scene;
}

void GameScene::fillLetterbox(const engine::Sprite* roomPicture) {
    removeChildByTag(LetterboxFill::kTag, true);
    const engine::Texture2D* texture = roomPicture ? roomPicture->getTexture() : nullptr;
    if (!texture)
        return;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 low = convertToNodeSpace(engine::Vec2(0.f, 0.f));
    const engine::Vec2 high = convertToNodeSpace(engine::Vec2(window.width, window.height));
    const engine::Rect visible(low.x, low.y, high.x - low.x, high.y - low.y);
    const engine::Rect design(0.f, 0.f, DeviceAdapter::kBaseWidth, DeviceAdapter::kBaseHeight);
    if (LetterboxFill* fill = LetterboxFill::create(design, visible, texture->getImage()))
        addChild(fill, LetterboxFill::kZOrder, LetterboxFill::kTag);
}

void GameScene::onEnterTransitionDidFinish() {
    engine::Scene::onEnterTransitionDidFinish();
    if (whenOnScreen)
        whenOnScreen();
}
