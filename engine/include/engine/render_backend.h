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
    // The drawing surface was given another size in pixels (a phone's view); the backend
    // keeps drawing the window points it was made with, stretched over the new surface.
    // Backends that own their window or keep no pixels ignore it.
    virtual void resizeSurface(const Size& /*pixels*/) {}
    // Window backends pump platform events into the sink; others do nothing.
    virtual void pollEvents(PlatformEventSink& /*sink*/) {}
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
};

// "sdl", "offscreen" or "null"; null pointer for an unknown name.
std::unique_ptr<RenderBackend> createRenderBackend(const std::string& name);

}  // namespace engine
