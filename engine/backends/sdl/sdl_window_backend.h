#pragma once

#include "sdl/sdl_renderer_backend.h"
#include "sdl/sdl_window.h"

namespace engine {

// A real SDL window (see SdlWindow) with the accelerated renderer when there is one, else the
// software one.
class SdlWindowBackend : public SdlRendererBackend {
  public:
    ~SdlWindowBackend() override;
    std::string name() const override { return "sdl"; }
    bool init(const Size& windowPoints, float scale, const std::string& title) override;
    void endFrame() override;
    bool saveFrame(const std::string& pngPath) override;
    void pollEvents(PlatformEventSink& sink) override;
    bool isInteractive() const override { return true; }
    bool lacksDisplay() const override { return window_.lacksDisplay(); }
    bool showMessageBox(const std::string& text, const std::string& title) override {
        return window_.showMessageBox(text, title);
    }

  private:
    SdlWindow window_;
};

}  // namespace engine
