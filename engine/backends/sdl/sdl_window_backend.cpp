#include "sdl/sdl_window_backend.h"

#include <cmath>

#include "engine/log.h"

namespace engine {

SdlWindowBackend::~SdlWindowBackend() {
    // The renderer goes before the window it draws into.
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
    window_.pollEvents(sink, windowPoints(), pixelScale());
}

}  // namespace engine
