/*
 * Gives the SDL renderer backend a software renderer whose target is a surface owned here. init()
 * builds the pair and passes the renderer to the base class. surface() and saveFrame() go through
 * drawRecording() first, so that a frame held back as a recording reaches the pixels before they
 * are read.
 */
#include "offscreen/offscreen_render_backend.h"

#include <SDL_image.h>

#include <cmath>

#include "engine/log.h"

namespace engine {

OffscreenRenderBackend::~OffscreenRenderBackend() {
    // The recorded textures go while the renderer that may hold their handles still lives.
    forgetRecording();
    // The software renderer draws into surface_, so it goes before the surface does.
    destroyRenderer();
    if (surface_)
        SDL_FreeSurface(surface_);
}

bool OffscreenRenderBackend::init(const Size& windowPoints, float scale, const std::string&) {
    forgetRecording();
    destroyRenderer();
    // The pointer is cleared as the surface is freed, so a failure further down leaves null and
    // nothing is freed twice.
    if (surface_)
        SDL_FreeSurface(std::exchange(surface_, nullptr));
    const float pixelsPerPoint = scale > 0.f ? scale : 1.f;
    // Rounded to the nearest pixel: 333 points at a scale of 1.5 are 499.5, so 500 pixels.
    const int width = static_cast<int>(std::lround(windowPoints.width * pixelsPerPoint));
    const int height = static_cast<int>(std::lround(windowPoints.height * pixelsPerPoint));
    if (width <= 0 || height <= 0) {
        log("OffscreenRenderBackend::init bad window size %d x %d", width, height);
        return false;
    }
    // ARGB8888 is the software renderer's native format, its fastest path.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer) {
        log("OffscreenRenderBackend::init can not create the renderer : %s", SDL_GetError());
        if (surface_)
            SDL_FreeSurface(std::exchange(surface_, nullptr));
        return false;
    }
    adoptRenderer(renderer, windowPoints, pixelsPerPoint);
    return true;
}

SDL_Surface* OffscreenRenderBackend::surface() {
    drawRecording();
    return surface_;
}

bool OffscreenRenderBackend::saveFrame(const std::string& pngPath) {
    if (!surface())
        return false;
    if (IMG_SavePNG(surface_, pngPath.c_str()) != 0) {
        log("OffscreenRenderBackend::saveFrame can not write %s : %s", pngPath.c_str(),
            IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
