#include "offscreen/offscreen_render_backend.h"

#include <SDL_image.h>

#include <cmath>

#include "engine/log.h"

namespace engine {

OffscreenRenderBackend::~OffscreenRenderBackend() {
    // The recorded textures go while the renderer that may hold their handles still lives.
    recording_.clear();
    destroyRenderer();
    if (surface_)
        SDL_FreeSurface(surface_);
}

bool OffscreenRenderBackend::init(const Size& windowPoints, float scale, const std::string&) {
    recording_.clear();
    destroyRenderer();
    if (surface_)
        SDL_FreeSurface(std::exchange(surface_, nullptr));
    const float pixelsPerPoint = scale > 0.f ? scale : 1.f;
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

void OffscreenRenderBackend::setDrawOnDemand(bool onDemand) {
    if (onDemand_ && !onDemand)
        rasteriseRecording();
    onDemand_ = onDemand;
}

void OffscreenRenderBackend::beginFrame(const Color4B& clear) {
    if (onDemand_)
        recording_.start(clear);
    else
        SdlRendererBackend::beginFrame(clear);
}

void OffscreenRenderBackend::drawTriangles(Texture2D* texture, const Vertex* vertices,
                                           int vertexCount, const int* indices, int indexCount) {
    if (onDemand_)
        recording_.add(texture, vertices, vertexCount, indices, indexCount);
    else
        SdlRendererBackend::drawTriangles(texture, vertices, vertexCount, indices, indexCount);
}

void OffscreenRenderBackend::endFrame() {
    if (!onDemand_)
        SdlRendererBackend::endFrame();
}

// Draws the recorded frame exactly as drawing it at its frame would have.
void OffscreenRenderBackend::rasteriseRecording() {
    if (!recording_.pending())
        return;
    SdlRendererBackend::beginFrame(recording_.clearColour());
    recording_.replay([this](Texture2D* texture, const Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount) {
        SdlRendererBackend::drawTriangles(texture, vertices, vertexCount, indices, indexCount);
    });
    SdlRendererBackend::endFrame();
}

SDL_Surface* OffscreenRenderBackend::surface() {
    rasteriseRecording();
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
