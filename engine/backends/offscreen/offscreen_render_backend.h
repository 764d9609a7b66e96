#pragma once

#include "recording/drawn_on_demand.h"
#include "sdl/sdl_renderer_backend.h"

namespace engine {

// The SDL software renderer drawing into a surface: no window and no display needed. The
// last frame can be saved as a PNG.
//
// Drawing on demand (setDrawOnDemand), a frame only records its triangles; the last recorded
// frame is rasterised when its pixels are asked for (saveFrame). Software rasterising is
// nearly all the cost of a headless frame, and most headless frames are never looked at.
class OffscreenRenderBackend : public DrawnOnDemand<SdlRendererBackend> {
  public:
    ~OffscreenRenderBackend() override;
    std::string name() const override { return "offscreen"; }
    bool init(const Size& windowPoints, float scale, const std::string& title) override;
    bool saveFrame(const std::string& pngPath) override;
    // The pixels of the last frame (null before init).
    SDL_Surface* surface();

  private:
    SDL_Surface* surface_ = nullptr;
};

}  // namespace engine
