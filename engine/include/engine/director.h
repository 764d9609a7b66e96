#pragma once

#include <memory>
#include <string>

#include "engine/clock.h"
#include "engine/color.h"
#include "engine/geometry.h"

namespace engine {

class ActionManager;
class FontCache;
class NotificationCenter;
class RenderBackend;
class Scene;
class Scheduler;
class SpriteFrameCache;
class TextureCache;
class TouchDispatcher;

// The engine's services and the frame loop. One instance per process, created on first use.
//
// A frame (drawFrame):
//   1. a scene swap requested by replaceScene() happens now: the old scene is exited,
//      cleaned up and released, the new one entered;
//   2. finished background texture loads are delivered;
//   3. unless paused: the scheduler and the actions advance by dt;
//   4. the running scene is drawn (when a backend is set);
//   5. the autorelease pool is drained.
class Director {
  public:
    static Director* getInstance();

    // --- set-up ------------------------------------------------------------------------
    // The window size in points (the game lays out in these points).
    void setWinSize(const Size& size);
    const Size& getWinSize() const { return winSize_; }
    Size getWinSizeInPixels() const;
    float getContentScaleFactor() const { return contentScale_; }
    void setContentScaleFactor(float scale) { contentScale_ = scale; }
    // High-resolution switch; this engine always draws at scale 1 and answers false for on.
    bool enableRetinaDisplay(bool on);

    // Takes the backend; null for none (nothing is drawn).
    void setBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend* getBackend() const { return backend_.get(); }
    // The view is attached by the application once launching has finished.
    void attachView() { viewAttached_ = true; }
    bool hasView() const { return viewAttached_; }

    // The clock is not owned; the default is a real clock.
    void setClock(Clock* clock);
    Clock& getClock() const { return *clock_; }

    void setClearColor(const Color4B& c) { clearColor_ = c; }

    // --- services ----------------------------------------------------------------------
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_.get(); }
    TextureCache* getTextureCache() const { return textureCache_.get(); }
    SpriteFrameCache* getSpriteFrameCache() const { return spriteFrameCache_.get(); }
    NotificationCenter* getNotificationCenter() const { return notifications_.get(); }
    FontCache* getFontCache() const { return fontCache_.get(); }

    // --- scenes ------------------------------------------------------------------------
    // The first scene; entered at once.
    void runWithScene(Scene* scene);
    // Swaps at the start of the next frame (the scene is retained until then).
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }
    Scene* getNextScene() const { return nextScene_; }

    // --- loop --------------------------------------------------------------------------
    void drawFrame(float dt);
    // While stopped the host runs no frames.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // While paused frames draw but time does not advance for the scheduler and actions.
    // A host that never looks at its frames (one exploring the game's states) leaves them
    // undrawn: the scene still updates, runs its actions and answers touches.
    void setDrawing(bool drawing) { drawing_ = drawing; }
    bool isDrawing() const { return drawing_; }
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // Seconds until a frame would change anything: 0 while a scene swap waits, a background
    // texture load waits for delivery, or (unless paused) an action runs or a callback is due
    // every frame; else the time to the next scheduled callback (infinity for none). A host
    // on the wall clock sleeps that long, or until an event comes, instead of drawing the
    // same picture again.
    double secondsUntilWork() const;
    // The host slept `seconds` without frames: scheduled callbacks see that time pass (those
    // due by then are called at the next frame). Nothing happens while paused.
    void passIdleTime(double seconds);
    // Drops cached data nothing uses (unused textures).
    void purgeCachedData();
    // Asks the host to end the application after the current frame.
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }
    // Withdraws an end the host has not acted on yet, for a host that plays on where a
    // restarted application would resume (long automated runs).
    void cancelEnd() { ending_ = false; }
    unsigned long getFrameCount() const { return frames_; }

    // View coordinates (origin top-left, y down) to GL (origin bottom-left, y up), and back.
    Vec2 convertToGL(const Vec2& viewPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;

    // Saves the last drawn frame as PNG (backends that keep pixels); false otherwise.
    bool saveFrame(const std::string& pngPath) const;

    // Ends the running scene, empties the caches and services and resets the settings to
    // their defaults; for tests and for a host that starts over.
    void reset();

  private:
    Director();
    void swapScenes();

    Size winSize_{1024.f, 768.f};
    float contentScale_ = 1.f;
    std::unique_ptr<RenderBackend> backend_;
    bool viewAttached_ = false;
    std::unique_ptr<Clock> realClock_;
    Clock* clock_ = nullptr;
    Color4B clearColor_{0, 0, 0, 255};

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::unique_ptr<TextureCache> textureCache_;
    std::unique_ptr<SpriteFrameCache> spriteFrameCache_;
    std::unique_ptr<NotificationCenter> notifications_;
    std::unique_ptr<FontCache> fontCache_;

    Scene* runningScene_ = nullptr;  // retained
    Scene* nextScene_ = nullptr;     // retained
    bool animating_ = true;
    bool paused_ = false;
    bool drawing_ = true;
    bool ending_ = false;
    unsigned long frames_ = 0;
};

}  // namespace engine
