#pragma once

#include "recording/frame_recording.h"
#include "sdl/sdl_renderer_backend.h"

namespace engine {

// The SDL software renderer drawing into a surface: no window and no display needed. The
// last frame can be saved as a PNG.
//
// Drawing on demand (setDrawOnDemand), a frame only records its triangles; the last recorded
// frame is rasterised when its pixels are asked for (saveFrame). Software rasterising is
// nearly all the cost of a headless frame, and most headless frames are never looked at.
class OffscreenRenderBackend : public SdlRendererBackend {
  public:
    ~OffscreenRenderBackend() override;
    std::string name() const override { return "offscreen"; }
    bool init(const Size& windowPoints, float scale, const std::string& title) override;
    void setDrawOnDemand(bool onDemand) override;
    void beginFrame(const Color4B& clear) override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void endFrame() override;
    bool saveFrame(const std::string& pngPath) override;
    // The pixels of the last frame (null before init).
    SDL_Surface* surface();

  private:
    void rasteriseRecording();

    SDL_Surface* surface_ = nullptr;
    bool onDemand_ = false;
    FrameRecording recording_;
};

}  // namespace engine
