#include "GameScene.h"

#include "DeviceAdapter.h"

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
