/*
 * Fits the design screen into the window and paints the bars left around it from the edges of the
 * room picture. Placement has to come before filling, because the bars are measured by converting
 * the window's corners through the scene's current scale and position. The edges are kept after
 * the first fill, so a resized window can be filled again without the picture.
 */
#include "GameScene.h"

#include "DeviceAdapter.h"
#include "LetterboxFill.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "engine/texture.h"

GameScene::GameScene() {
    placeDesignScreen();
}

void GameScene::placeDesignScreen() {
    DeviceAdapter* adapter = DeviceAdapter::getAdapter();
    // Scaled about the centre of a window-sized node (see DeviceAdapter's offsets).
    setContentSize(engine::Director::getInstance()->getWinSize());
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

void GameScene::fitToWindow() {
    placeDesignScreen();
    removeChildByTag(LetterboxFill::kTag, true);
    if (letterboxStrips)
        fillLetterboxFrom(*letterboxStrips);
}

void GameScene::fillLetterbox(const engine::Sprite* roomPicture) {
    removeChildByTag(LetterboxFill::kTag, true);
    // Cleared before the texture is checked: a call without a usable picture also keeps a later
    // fitToWindow() from drawing the old bars again.
    letterboxStrips.reset();
    const engine::Texture2D* texture = roomPicture ? roomPicture->getTexture() : nullptr;
    if (!texture)
        return;
    letterboxStrips = LetterboxFill::EdgeStrips::of(texture->getImage());
    fillLetterboxFrom(*letterboxStrips);
}

void GameScene::fillLetterboxFrom(const LetterboxFill::EdgeStrips& strips) {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 low = convertToNodeSpace(engine::Vec2(0.f, 0.f));
    const engine::Vec2 high = convertToNodeSpace(engine::Vec2(window.width, window.height));
    // The window in design units. At scale 0.9375, centred in a 1280 x 720 window, it runs from
    // about x -170.7 to 1194.7 and y 0 to 768, which leaves bars left and right.
    const engine::Rect visible(low.x, low.y, high.x - low.x, high.y - low.y);
    const engine::Rect design(0.f, 0.f, DeviceAdapter::kBaseWidth, DeviceAdapter::kBaseHeight);
    if (LetterboxFill* fill = LetterboxFill::create(design, visible, strips))
        addChild(fill, LetterboxFill::kZOrder, LetterboxFill::kTag);
}

void GameScene::onEnterTransitionDidFinish() {
    engine::Scene::onEnterTransitionDidFinish();
    if (whenOnScreen)
        whenOnScreen();
}
