#pragma once

#include <functional>

#include "engine/layer.h"

namespace engine {
class Sprite;
}  // namespace engine

// The game's scene: scaled and shifted so the 1024 x 768 design screen fits the device.
class GameScene : public engine::Scene {
  public:
    GameScene();
    // Auto-released until a caller takes a reference.
    static GameScene* createScene();

    // Fills the window outside the design screen with the edges of the room's picture (see
    // LetterboxFill), replacing an earlier fill; nothing when the window has the design shape.
    void fillLetterbox(const engine::Sprite* roomPicture);

    // Runs `shown` once the scene is on screen, when the scene it replaced has gone with its
    // pictures (the game director releases those then).
    void callWhenOnScreen(std::function<void()> shown) { whenOnScreen = std::move(shown); }
    void onEnterTransitionDidFinish() override;

  private:
    std::function<void()> whenOnScreen;
};
