#pragma once

#include "sdl/sdl_renderer_backend.h"

namespace engine {

// The SDL software renderer drawing into a surface: no window and no display needed. The
// last frame can be saved as a PNG.
class OffscreenRenderBackend : public SdlRendererBackend {
  public:
    ~OffscreenRenderBackend() override;
    std::string name() const override { return "offscreen"; }
    bool init(const Size& windowPoints, float scale, const std::string& title) override;
    bool saveFrame(const std::string& pngPath) override;
    // The pixels drawn into (null before init).
    SDL_Surface* surface() const { return surface_; }

  private:
    SDL_Surface* surface_ = nullptr;
};

}  // namespace engine
