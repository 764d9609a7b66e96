#pragma once

#include <SDL.h>

#include <unordered_set>

#include "engine/render_backend.h"

namespace engine {

// The drawing shared by the window and offscreen backends: textured triangles through an
// SDL_Renderer. Subclasses create the renderer (on a window or on a surface) and hand it over
// with adoptRenderer(); they must call destroyRenderer() before freeing what it draws into.
class SdlRendererBackend : public RenderBackend {
  public:
    ~SdlRendererBackend() override;

    void beginFrame(const Color4B& clear) override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void endFrame() override;
    void* createTextureHandle(const Image& image) override;
    void destroyTextureHandle(void* handle) override;

    SDL_Renderer* renderer() const { return renderer_; }
    // Textures this backend created and has not destroyed.
    std::size_t liveTextureCount() const { return textures_.size(); }

  protected:
    void adoptRenderer(SDL_Renderer* renderer, const Size& windowPoints, float scale);
    void destroyRenderer();
    // Writes the renderer's current pixels as a PNG.
    bool savePixels(const std::string& pngPath);
    float pixelScale() const { return scale_; }
    const Size& windowPoints() const { return windowPoints_; }
    // The frame is drawn at this size from the next frame on.
    void setWindowPoints(const Size& windowPoints) { windowPoints_ = windowPoints; }

  private:
    SDL_Texture* textureFor(Texture2D* texture);
    // Draws a textured quad that is a (possibly turned) rectangle showing an upright texture
    // rectangle with one colour as a single copy, the renderer's fastest path. False when
    // the triangles are anything else.
    bool copyQuad(SDL_Texture* texture, Texture2D* source, const Vertex* vertices, int vertexCount,
                  const int* indices, int indexCount);

    SDL_Renderer* renderer_ = nullptr;
    Size windowPoints_;
    float scale_ = 1.f;
    std::unordered_set<SDL_Texture*> textures_;
    std::vector<SDL_Vertex> scratch_;  // reused between calls to avoid allocating per draw
};

}  // namespace engine
