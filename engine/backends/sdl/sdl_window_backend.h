#pragma once

#include "sdl/sdl_renderer_backend.h"
#include "sdl/sdl_window_host.h"

namespace engine {

// A real SDL window (see SdlWindow) with the accelerated renderer when there is one, else the
// software one. The frame keeps the size it was opened with and is scaled to fit the window
// whole, with bars where the shapes differ.
class SdlWindowBackend : public SdlWindowHost<SdlRendererBackend> {
  public:
    ~SdlWindowBackend() override;
    std::string name() const override { return "sdl"; }
    bool init(const Size& windowPoints, float scale, const std::string& title) override;
    void endFrame() override;
    bool saveFrame(const std::string& pngPath) override;
    void pollEvents(PlatformEventSink& sink) override;

  private:
    Vec2 fingerToView(float x, float y) const;
};

}  // namespace engine
