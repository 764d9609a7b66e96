#pragma once

#include <memory>
#include <string>

#include "engine/application.h"
#include "engine/clock.h"

// The game as it runs inside the Java VM: headless (no drawing), its frames driven by the
// Java renderer. All calls come on the renderer's thread.
class JniGameRuntime {
  public:
    static JniGameRuntime* getRuntime();

    // Where content is read from and files are written; `virtualTime` makes frame time move
    // only by the dt each frame is given (repeatable runs).
    void configure(const std::string& resourceRoot, const std::string& writableDir,
                   bool virtualTime);

    // The renderer's surface exists. The first time the game is created and launched; later
    // times the surface was re-created, so textures are reloaded and the game is told it is
    // coming back to the foreground.
    void onSurfaceCreated(int width, int height);
    // Runs one frame of `dt` seconds (nothing while the game is stopped or not launched).
    void renderFrame(float dt);
    // The application's entered-background handling, when the game has launched.
    void enterBackground();

    engine::Application* getApplication() const { return application_.get(); }

  private:
    JniGameRuntime() = default;
    void launch(int width, int height);
    void restoreAfterSurfaceLoss();

    std::unique_ptr<engine::Application> application_;
    std::unique_ptr<engine::VirtualClock> virtualClock_;
};
