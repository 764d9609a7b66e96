#include "sdl/sdl_window_backend.h"

#include <cmath>

#include "engine/log.h"

namespace engine {

SdlWindowBackend::~SdlWindowBackend() {
    // The renderer goes before its window.
    destroyRenderer();
}

bool SdlWindowBackend::init(const Size& windowPoints, float scale, const std::string& title) {
    if (!window_.startVideo())
        return false;
    const float pixelsPerPoint = scale > 0.f ? scale : 1.f;
    const int width = static_cast<int>(std::lround(windowPoints.width * pixelsPerPoint));
    const int height = static_cast<int>(std::lround(windowPoints.height * pixelsPerPoint));
    destroyRenderer();
    if (!window_.open(title, width, height, 0))
        return false;
    SDL_Renderer* renderer = SDL_CreateRenderer(window_.window(), -1, SDL_RENDERER_ACCELERATED);
    if (!renderer)
        renderer = SDL_CreateRenderer(window_.window(), -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        log("SdlWindowBackend::init can not create a renderer : %s", SDL_GetError());
        return false;
    }
    adoptRenderer(renderer, windowPoints, pixelsPerPoint);
    // The frame is drawn at the size asked for whatever the window's size: SDL scales it to
    // fit (whole, centred) and gives mouse positions in the frame's pixels.
    SDL_RenderSetLogicalSize(renderer, width, height);
    window_.watchForLoss();
    return true;
}

void SdlWindowBackend::endFrame() {
    if (renderer())
        SDL_RenderPresent(renderer());
}

// Reads back what the renderer holds; after presenting, most drivers still hold the frame.
bool SdlWindowBackend::saveFrame(const std::string& pngPath) {
    return savePixels(pngPath);
}

void SdlWindowBackend::pollEvents(PlatformEventSink& sink) {
    const float scale = pixelScale();
    window_.pollEvents(
        sink, [scale](float x, float y) { return Vec2(x / scale, y / scale); },
        [this](float x, float y) { return fingerToView(x, y); });
}

// The window shows the frame scaled and centred; finger positions are not mapped by SDL.
Vec2 SdlWindowBackend::fingerToView(float x, float y) const {
    if (renderer())
        SDL_RenderWindowToLogical(renderer(), static_cast<int>(x), static_cast<int>(y), &x, &y);
    return Vec2(x / pixelScale(), y / pixelScale());
}

}  // namespace engine
