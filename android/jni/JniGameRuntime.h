#pragma once

#include <memory>
#include <string>

#include "engine/application.h"
#include "engine/clock.h"
#include "engine/geometry.h"
#include "engine/touch.h"
#include "engine/touch_injector.h"

// The game as it runs inside the Java VM, its frames, touches and lifecycle driven by the
// Java renderer. All calls come on the renderer's thread (the GL thread on a device).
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
    // The surface now has this size in pixels. The game keeps the layout it launched with;
    // touches are scaled from the new surface to it (the backend stretches the picture).
    void onSurfaceChanged(int width, int height);
    // A finger at a view pixel of the surface (origin top-left). Phases that do not follow
    // from the finger's earlier ones (a second down, a move of a finger that is up) are
    // logged and dropped; so is everything before launch and while in the background.
    void touch(engine::TouchPhase phase, int pointerId, float x, float y);
    // The platform's back key, given to the application.
    void backPressed();
    // The application's entered-background handling, when the game has launched. Fingers
    // still down are cancelled first: the gesture can never end.
    void enterBackground();
    // The application's will-enter-foreground handling, after a background.
    void enterForeground();

    engine::Application* getApplication() const { return application_.get(); }

  private:
    JniGameRuntime() = default;
    void launch(int width, int height);
    void restoreAfterSurfaceLoss();

    engine::Vec2 surfaceToView(float x, float y) const;

    std::unique_ptr<engine::Application> application_;
    std::unique_ptr<engine::VirtualClock> virtualClock_;
    engine::TouchInjector touches_;
    engine::Size surfacePixels_;
    bool inBackground_ = false;
};
