#pragma once

#include "engine/layer.h"

// The game's scene: scaled and shifted so the 1024 x 768 design screen fits the device.
class GameScene : public engine::Scene {
  public:
    GameScene();
    // Auto-released until a caller takes a reference.
    static GameScene* createScene();
};
