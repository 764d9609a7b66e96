#pragma once

#include <memory>
#include <string>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/touch.h"

namespace engine {

struct Image;
class Texture2D;

// One corner of a textured triangle. Positions are in GL points of the window (origin
// bottom-left); uv in 0..1 of the texture (origin top-left); the colour modulates the texel.
struct Vertex {
    Vec2 position;
    Vec2 uv;
    Color4B color;
};

// What the platform reports to the host besides drawing: touches in view coordinates,
// the application going to the background and coming back, keys and quit requests.
class PlatformEventSink {
  public:
    virtual ~PlatformEventSink() = default;
    virtual void onTouch(TouchPhase phase, int id, const Vec2& viewPoint) = 0;
    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;
    virtual void onKey(int /*keycode*/) {}
    virtual void onQuit() = 0;
    // The window must be drawn again although nothing in the game changed (it was uncovered,
    // shown or resized).
    virtual void onRedrawNeeded() {}
    // The view now has this size in points: the frame is drawn at that size from now on.
    virtual void onViewResized(const Size& /*points*/) {}
};

// Draws textured triangles for the director. Textured quads, rotated sprites and radial
// progress are all drawn as triangles.
class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual std::string name() const = 0;
    // `windowPoints` is the window size in points; `scale` the pixels per point.
    virtual bool init(const Size& windowPoints, float scale, const std::string& title) = 0;
    virtual void beginFrame(const Color4B& clear) = 0;
    // `texture` may be null for untextured (coloured) triangles.
    virtual void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount) = 0;
    virtual void endFrame() = 0;

    // Backend objects for textures; null when the backend does not draw.
    virtual void* createTextureHandle(const Image& image) = 0;
    virtual void destroyTextureHandle(void* handle) = 0;

    // Asks a backend whose pixels nobody sees as they are drawn to draw only when they are
    // asked for (saveFrame); what it then gives is still exactly the last frame. Backends
    // showing a window, or keeping no pixels, ignore it.
    virtual void setDrawOnDemand(bool /*onDemand*/) {}
    // The last finished frame as a PNG; false when the backend keeps no pixels.
    virtual bool saveFrame(const std::string& /*pngPath*/) { return false; }
    // The graphics context was destroyed and a new one is current (a phone's surface went
    // and came back): the backend forgets its objects without deleting them and makes its own
    // again. Textures follow through TextureCache::reloadAllTextures. Backends without such
    // a context do nothing.
    virtual void onContextLost() {}
    // The drawing surface was given another size in pixels (a phone's view); the backend
    // keeps drawing the window points it was made with, scaled to fit the new surface and
    // centred in it (surfaceViewport), the bars beside it in the clear colour. Backends that
    // own their window or keep no pixels ignore it.
    virtual void resizeSurface(const Size& /*pixels*/) {}
    // Window backends pump platform events into the sink; others do nothing.
    virtual void pollEvents(PlatformEventSink& /*sink*/) {}
    // Blocks until a platform event is waiting (for pollEvents) or `seconds` passed; backends
    // without events return at once. A host with nothing to draw waits here.
    virtual void waitForEvents(double /*seconds*/) {}
    // True for backends that show a window a person can see.
    virtual bool isInteractive() const { return false; }
    // After a failed init: true when it failed because there is no display to show a window
    // on (the caller can then suggest running without one).
    virtual bool lacksDisplay() const { return false; }
    // Window backends show a modal message box over their window and return once it was
    // closed; false when the backend has no window or the box could not be shown.
    virtual bool showMessageBox(const std::string& /*text*/, const std::string& /*title*/) {
        return false;
    }
    // Window backends that can cover the whole screen: whether they can, whether they do,
    // and the switch (true when the window now is as asked).
    virtual bool canBeFullscreen() const { return false; }
    virtual bool isFullscreen() const { return false; }
    virtual bool setFullscreen(bool /*fullscreen*/) { return false; }
    // Window backends: the window's size on the desktop (in screen points; the frame keeps its
    // size and is scaled into it, bars filling the rest) and setting it. Zero without a window.
    virtual Size shownSize() const { return {}; }
    virtual bool setShownSize(const Size& /*size*/) { return false; }
};

// Where a frame of `framePixels` shows on a surface of `surfacePixels`: scaled by the one factor
// that fits it whole (the aspect ratio is kept), centred, in surface pixels from the
// bottom-left. A frame of the surface's shape fills it; an empty one gives the whole surface.
// The picture a backend draws and the touches a host maps back share it.
Rect surfaceViewport(const Size& framePixels, const Size& surfacePixels);

// "sdl", "offscreen", "null", "gles2" (OpenGL ES 2.0 on the context current at init, as on a
// phone), "gles2-headless" (the same on a context of its own with no display) or
// "gles2-window" (the same in a desktop window); null pointer for an unknown name.
std::unique_ptr<RenderBackend> createRenderBackend(const std::string& name);

}  // namespace engine
