#pragma once

#include "gles2/gles2_render_backend.h"
#include "sdl/sdl_window.h"

namespace engine {

// The OpenGL ES 2.0 backend in a desktop window (see SdlWindow): SDL makes an ES 2.0 context
// for the window, and every frame is presented by swapping its buffers. The phone's drawing,
// for a player on the desktop.
class SdlGles2WindowBackend : public Gles2RenderBackend {
  public:
    ~SdlGles2WindowBackend() override;
    bool init(const Size& windowPoints, float scale, const std::string& title) override;
    void endFrame() override;
    void pollEvents(PlatformEventSink& sink) override;
    bool isInteractive() const override { return true; }
    bool lacksDisplay() const override { return window_.lacksDisplay(); }
    bool showMessageBox(const std::string& text, const std::string& title) override {
        return window_.showMessageBox(text, title);
    }

  private:
    void deleteContext();

    SdlWindow window_;
    SDL_GLContext context_ = nullptr;
    Size windowPoints_;
    float scale_ = 1.f;
};

}  // namespace engine
