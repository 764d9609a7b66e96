/*
 * Turns the engine's triangles into SDL renderer calls and keeps account of the textures made for
 * them. A subclass hands in a renderer; after that a frame clears it, draws and flushes. Each
 * textured draw first finds its SDL texture, then tries a single rectangle copy, and falls back to
 * general geometry when the shape does not fit. The set textures_ holds the handles that are valid
 * for the current renderer, and textureFor and destroyTextureHandle both rely on it.
 */
#include "sdl/sdl_renderer_backend.h"

#include <SDL_image.h>

#include <cmath>

#include "engine/log.h"
#include "engine/texture.h"

namespace engine {

SdlRendererBackend::~SdlRendererBackend() {
    destroyRenderer();
}

void SdlRendererBackend::adoptRenderer(SDL_Renderer* renderer, const Size& windowPoints,
                                       float scale) {
    // From here on this object owns the new renderer, and the previous one goes together with its
    // textures.
    destroyRenderer();
    renderer_ = renderer;
    windowPoints_ = windowPoints;
    scale_ = scale > 0.f ? scale : 1.f;
    // Untextured triangles use the draw blend mode, textured ones their texture's.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRendererBackend::destroyRenderer() {
    if (!renderer_)
        return;
    // Textures belong to their renderer and must go before it. Emptying the set also marks handles
    // still kept by Texture2D objects as stale, so textureFor replaces them.
    for (SDL_Texture* texture : textures_)
        SDL_DestroyTexture(texture);
    textures_.clear();
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

void SdlRendererBackend::beginFrame(const Color4B& clear) {
    if (!renderer_)
        return;
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

SDL_Texture* SdlRendererBackend::textureFor(Texture2D* texture) {
    if (!texture)
        return nullptr;
    auto* handle = static_cast<SDL_Texture*>(texture->getBackendHandle(this));
    // The old handle is only compared as an address and not passed to SDL, because it may point to
    // a destroyed texture.
    if (handle && !textures_.count(handle)) {
        // A handle of an earlier backend that lived at this address: make a fresh one.
        texture->invalidateBackendHandle();
        handle = static_cast<SDL_Texture*>(texture->getBackendHandle(this));
    }
    return handle;
}

void SdlRendererBackend::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                                       const int* indices, int indexCount) {
    if (!renderer_ || !vertices || vertexCount <= 0)
        return;
    SDL_Texture* sdlTexture = textureFor(texture);
    if (texture && !sdlTexture)
        return;  // a picture that the renderer could not take
    if (sdlTexture && copyQuad(sdlTexture, texture, vertices, vertexCount, indices, indexCount))
        return;
    // copyQuad leaves its colour and alpha on the texture. Without this reset they would multiply
    // with the vertex colours.
    if (sdlTexture) {
        // Geometry takes its colour from the vertices alone.
        SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture, 255);
    }
    scratch_.resize(static_cast<std::size_t>(vertexCount));
    // The vertical axis is turned over in points before scaling: with a height of 320 and a scale
    // of 2, the point (10, 300) becomes the pixel (20, 40).
    const float height = windowPoints_.height;
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        // GL points (origin bottom-left) to renderer pixels (origin top-left).
        scratch_[static_cast<std::size_t>(i)] = SDL_Vertex{
            SDL_FPoint{v.position.x * scale_, (height - v.position.y) * scale_},
            SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a}, SDL_FPoint{v.uv.x, v.uv.y}};
    }
    // Without indices the count must be 0, and SDL takes the vertices three by three.
    SDL_RenderGeometry(renderer_, sdlTexture, scratch_.data(), vertexCount, indices,
                       indices ? indexCount : 0);
}

namespace {

bool sameColour(const Color4B& a, const Color4B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Float arithmetic leaves a turned 64-pixel quad 63.99999 pixels wide, which would send SDL
// down its scaling path; what is within a rounding error of a whole number is that number.
float snapped(float value, float step = 1.f) {
    const float whole = std::round(value / step) * step;
    // With step 1, 63.99999 becomes 64 while 63.99 stays as it is; with step 90, an angle of
    // 89.9996 becomes 90.
    return std::fabs(value - whole) < 1e-3f ? whole : value;
}

}  // namespace

// True means that the draw is finished, which includes quads with nothing to show; false sends the
// caller on to the geometry path. Nothing is drawn or changed before the last possible false, so
// falling back is harmless.
bool SdlRendererBackend::copyQuad(SDL_Texture* texture, Texture2D* source, const Vertex* v,
                                  int vertexCount, const int* indices, int indexCount) {
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (vertexCount != 4 || indexCount != 6 || !indices)
        return false;
    for (int i = 0; i < 6; ++i)
        if (indices[i] != kQuad[i])
            return false;
    // A copy has one colour for the whole texture, so a gradient between corners needs real
    // geometry.
    for (int i = 1; i < 4; ++i)
        if (!sameColour(v[i].color, v[0].color))
            return false;
    // Corners bottom-left, bottom-right, top-right, top-left; the texture rectangle upright.
    const bool uprightUv = v[0].uv.x == v[3].uv.x && v[1].uv.x == v[2].uv.x &&
                           v[0].uv.y == v[1].uv.y && v[2].uv.y == v[3].uv.y;
    if (!uprightUv)
        return false;
    const float height = windowPoints_.height;
    auto toPixels = [&](const Vec2& p) { return Vec2(p.x * scale_, (height - p.y) * scale_); };
    const Vec2 p0 = toPixels(v[0].position), p1 = toPixels(v[1].position);
    const Vec2 p2 = toPixels(v[2].position), p3 = toPixels(v[3].position);
    const Vec2 across = p1 - p0, up = p3 - p0;
    const float w = snapped(across.length()), h = snapped(up.length());
    if (w <= 0.f || h <= 0.f)
        return true;  // nothing to see
    // A rectangle (not sheared) that is not mirrored, with the fourth corner where it belongs.
    const float dot = across.x * up.x + across.y * up.y;
    // Pixels count downwards, so an upright 64 x 32 quad has across (64, 0) and up (0, -32),
    // giving a cross product of -2048. A mirrored quad gives a positive one.
    const float cross = across.x * up.y - across.y * up.x;
    const Vec2 expectedTopRight = p1 + up;
    // The dot product is measured against w * h, so the limit is on the angle and not on the size.
    // The fourth corner may be off by 1% of w + h, which is 0.96 pixels for 64 x 32.
    if (std::fabs(dot) > 1e-3f * w * h || cross >= 0.f ||
        expectedTopRight.distance(p2) > 1e-2f * (w + h))
        return false;

    const float texW = static_cast<float>(source->getPixelsWide());
    const float texH = static_cast<float>(source->getPixelsHigh());
    const float uLeft = v[0].uv.x, uRight = v[1].uv.x, vBottom = v[0].uv.y, vTop = v[3].uv.y;
    // The source rectangle needs a positive size whichever way the coordinates run: 0.25 to 0.5
    // and 0.5 to 0.25 on a texture 256 wide both give x 64 and width 64, and the flip tells them
    // apart.
    const SDL_Rect from{static_cast<int>(std::lround(std::min(uLeft, uRight) * texW)),
                        static_cast<int>(std::lround(std::min(vTop, vBottom) * texH)),
                        static_cast<int>(std::lround(std::fabs(uRight - uLeft) * texW)),
                        static_cast<int>(std::lround(std::fabs(vBottom - vTop) * texH))};
    if (from.w <= 0 || from.h <= 0)
        return true;
    // Rows of the picture run from the top, so vTop is normally the smaller one.
    const int flip =
        (uLeft > uRight ? SDL_FLIP_HORIZONTAL : 0) | (vTop > vBottom ? SDL_FLIP_VERTICAL : 0);
    const Vec2 centre = (p0 + p2) * 0.5f;
    // This is the rectangle before turning. SDL turns it clockwise about its centre, so an across
    // vector pointing straight down the screen, (0, 64), becomes 90 degrees.
    const SDL_FRect to{centre.x - w / 2.f, centre.y - h / 2.f, w, h};
    // A right angle stays exact, so an upright quad takes SDL's plain copy.
    const float degrees =
        snapped(static_cast<float>(std::atan2(across.y, across.x) * 180.0 / M_PI), 90.f);
    SDL_SetTextureColorMod(texture, v[0].color.r, v[0].color.g, v[0].color.b);
    SDL_SetTextureAlphaMod(texture, v[0].color.a);
    SDL_RenderCopyExF(renderer_, texture, &from, &to, degrees, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    return true;
}

void SdlRendererBackend::endFrame() {
    // SDL may batch draw calls; flushing makes them reach the target before its pixels are read.
    if (renderer_)
        SDL_RenderFlush(renderer_);
}

void* SdlRendererBackend::createTextureHandle(const Image& image) {
    if (!renderer_ || image.empty())
        return nullptr;
    // The surface only borrows the image's bytes, and SDL copies them into the texture, so the
    // image is not needed afterwards. The const_cast is there because SDL takes a plain pointer;
    // nothing is written through it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!texture) {
        log("SdlRendererBackend: can not create a texture : %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // An unregistered handle would look stale to textureFor and would not be destroyed by
    // destroyTextureHandle.
    textures_.insert(texture);
    return texture;
}

void SdlRendererBackend::destroyTextureHandle(void* handle) {
    auto* texture = static_cast<SDL_Texture*>(handle);
    // Handles this backend did not make (or already destroyed) are left alone.
    if (textures_.erase(texture))
        SDL_DestroyTexture(texture);
}

bool SdlRendererBackend::savePixels(const std::string& pngPath) {
    if (!renderer_)
        return false;
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
        return false;
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot)
        return false;
    // The read and the save are chained, so no PNG is written when reading the pixels fails.
    bool saved = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                      shot->pitch) == 0 &&
                 IMG_SavePNG(shot, pngPath.c_str()) == 0;
    if (!saved)
        log("SdlRendererBackend: can not save the frame to %s : %s", pngPath.c_str(),
            SDL_GetError());
    SDL_FreeSurface(shot);
    return saved;
}

}  // namespace engine
