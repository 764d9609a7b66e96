#pragma once

#include "gles2/gles2_render_backend.h"
#include "recording/frame_recording.h"
#include "sdl/sdl_window.h"
#include "sdl/x11_window_watch.h"

namespace engine {

// The OpenGL ES 2.0 backend in a desktop window (see SdlWindow): SDL makes an ES 2.0 context
// for the window, and every frame is presented by swapping its buffers. The phone's drawing,
// for a player on the desktop. A window destroyed from outside is a quit (see X11WindowWatch):
// from then on no frame is swapped into it.
class SdlGles2WindowBackend : public Gles2RenderBackend {
  public:
    ~SdlGles2WindowBackend() override;
    bool init(const Size& windowPoints, float scale, const std::string& title) override;
    void beginFrame(const Color4B& clear) override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void endFrame() override;
    bool saveFrame(const std::string& pngPath) override;
    void pollEvents(PlatformEventSink& sink) override;
    void waitForEvents(double seconds) override { SdlWindow::waitForEvents(seconds); }
    bool isInteractive() const override { return true; }
    bool lacksDisplay() const override { return window_.lacksDisplay(); }
    bool showMessageBox(const std::string& text, const std::string& title) override {
        return window_.showMessageBox(text, title);
    }

  private:
    void deleteContext();

    // The frame last shown, kept to be drawn again for saveFrame: after a swap the back
    // buffer's content is undefined, and the host draws no frame while nothing changes.
    FrameRecording lastFrame_;
    // Before the window: it must outlive SDL's display, which the window's end closes.
    X11WindowWatch windowWatch_;
    bool lostWindowReported_ = false;
    SdlWindow window_;
    SDL_GLContext context_ = nullptr;
    Size windowPoints_;
    float scale_ = 1.f;
};

}  // namespace engine
