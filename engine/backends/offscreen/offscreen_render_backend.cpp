/*
 * Renders frames into a memory surface, either at once or from a recording that is replayed when
 * the pixels are wanted. In the immediate mode each frame call goes straight to the SDL renderer
 * base class. On demand, beginFrame starts a new recording, drawTriangles appends to shared
 * arrays, and surface() or saveFrame() replays the result through the same base class. The flag
 * recordingShown_ ties the two halves together: it is false from beginFrame until the replay, so a
 * frame is rasterised at most once.
 */
#include "offscreen/offscreen_render_backend.h"

#include <SDL_image.h>

#include <cmath>

#include "engine/log.h"

namespace engine {

OffscreenRenderBackend::~OffscreenRenderBackend() {
    // The recorded textures go while the renderer that may hold their handles still lives.
    forgetRecording();
    // The renderer draws into surface_, so it must go first; the base destructor would run only
    // after the surface was freed.
    destroyRenderer();
    if (surface_)
        SDL_FreeSurface(surface_);
}

bool OffscreenRenderBackend::init(const Size& windowPoints, float scale, const std::string&) {
    forgetRecording();
    destroyRenderer();
    // The exchange leaves a null member, so an early return below can not leave a pointer to freed
    // memory.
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
    // A pending frame is drawn before the mode changes, so the surface holds it when immediate
    // drawing takes over.
    if (onDemand_ && !onDemand)
        rasteriseRecording();
    onDemand_ = onDemand;
}

void OffscreenRenderBackend::beginFrame(const Color4B& clear) {
    if (!onDemand_) {
        SdlRendererBackend::beginFrame(clear);
        return;
    }
    forgetRecording();
    recordedClear_ = clear;
    // Set even before any triangle arrives, so an empty frame still clears the surface to its
    // colour.
    recordingShown_ = false;
}

void OffscreenRenderBackend::drawTriangles(Texture2D* texture, const Vertex* vertices,
                                           int vertexCount, const int* indices, int indexCount) {
    if (!onDemand_) {
        SdlRendererBackend::drawTriangles(texture, vertices, vertexCount, indices, indexCount);
        return;
    }
    if (!vertices || vertexCount <= 0)
        return;
    RecordedDraw draw;
    draw.texture = texture;
    // Offsets are stored because the arrays may move as they grow. Indices stay relative to their
    // own draw: after a four-vertex quad the next draw has firstVertex 4, and its index 0 means
    // vertex 4 of the array.
    draw.firstVertex = vertices_.size();
    draw.vertexCount = vertexCount;
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    draw.indexed = indices != nullptr;
    if (indices && indexCount > 0) {
        draw.firstIndex = indices_.size();
        draw.indexCount = indexCount;
        indices_.insert(indices_.end(), indices, indices + indexCount);
    }
    draws_.push_back(std::move(draw));
}

void OffscreenRenderBackend::endFrame() {
    if (!onDemand_)
        SdlRendererBackend::endFrame();
}

void OffscreenRenderBackend::forgetRecording() {
    draws_.clear();
    vertices_.clear();
    indices_.clear();
}

// Draws the recorded frame exactly as drawing it at its frame would have.
void OffscreenRenderBackend::rasteriseRecording() {
    if (recordingShown_)
        return;
    recordingShown_ = true;
    // The calls name the base class on purpose. The overrides would record again while on demand,
    // clearing or growing the very list being replayed.
    SdlRendererBackend::beginFrame(recordedClear_);
    for (const RecordedDraw& draw : draws_) {
        SdlRendererBackend::drawTriangles(
            draw.texture.get(), vertices_.data() + draw.firstVertex, draw.vertexCount,
            draw.indexed ? indices_.data() + draw.firstIndex : nullptr, draw.indexCount);
    }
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
