#pragma once

#include <functional>

#include <optional>

#include "LetterboxFill.h"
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
    // Fits the design screen into the window as it is now (after DeviceAdapter::remeasure),
    // and fills the bars around it again from the same room picture.
    void fitToWindow();

    // Runs `shown` once the scene is on screen, when the scene it replaced has gone with its
    // pictures (the game director releases those then).
    void callWhenOnScreen(std::function<void()> shown) { whenOnScreen = std::move(shown); }
    void onEnterTransitionDidFinish() override;

  private:
    // Scale and offset from DeviceAdapter; the design origin's screen place goes to it too.
    void placeDesignScreen();
    void fillLetterboxFrom(const LetterboxFill::EdgeStrips& strips);

    std::function<void()> whenOnScreen;
    // The room picture's edges, kept from the first fill: its pixels go once it is drawn.
    std::optional<LetterboxFill::EdgeStrips> letterboxStrips;
};
