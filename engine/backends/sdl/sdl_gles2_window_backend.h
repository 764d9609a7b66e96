#pragma once

#include "gles2/gles2_render_backend.h"
#include "recording/frame_recording.h"
#include "sdl/sdl_window_host.h"

namespace engine {

// The OpenGL ES 2.0 backend in a desktop window (see SdlWindow): SDL makes an ES 2.0 context
// for the window, and every frame is presented by swapping its buffers. The phone's drawing,
// for a player on the desktop. When the window is resized or made fullscreen the frame is
// drawn scaled to fit it whole, with bars where the shapes differ.
class SdlGles2WindowBackend : public SdlWindowHost<Gles2RenderBackend> {
  public:
    ~SdlGles2WindowBackend() override;
    bool init(const Size& windowPoints, float scale, const std::string& title) override;
    void beginFrame(const Color4B& clear) override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void endFrame() override;
    bool saveFrame(const std::string& pngPath) override;
    void pollEvents(PlatformEventSink& sink) override;

  private:
    void deleteContext();
    // Follows the window's drawable size, so the frame keeps fitting the window.
    void followDrawableSize();
    // From a position in window pixels to view points, through the part of the window the
    // frame is drawn in.
    Vec2 windowToView(float x, float y) const;

    // The frame last shown, kept to be drawn again for saveFrame: after a swap the back
    // buffer's content is undefined, and the host draws no frame while nothing changes.
    FrameRecording lastFrame_;
    SDL_GLContext context_ = nullptr;
    float scale_ = 1.f;
};

}  // namespace engine
