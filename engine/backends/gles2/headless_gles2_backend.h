#pragma once

#include <memory>

#include "gles2/egl_headless_context.h"
#include "gles2/gles2_render_backend.h"
#include "recording/drawn_on_demand.h"

namespace engine {

// The OpenGL ES 2.0 backend on a context of its own with no display (EglHeadlessContext), for
// headless runs and tests: the phone's drawing, read back with saveFrame. It checks glGetError
// after every frame it draws. Drawing on demand (setDrawOnDemand, as headless scripts run), a
// frame is only recorded and the last one drawn when saveFrame asks for its pixels.
class HeadlessGles2Backend : public DrawnOnDemand<Gles2RenderBackend> {
  public:
    HeadlessGles2Backend();
    ~HeadlessGles2Backend() override;
    bool init(const Size& windowPoints, float scale, const std::string& title) override;
    bool saveFrame(const std::string& pngPath) override;
    // Destroys the context and makes a new one current, as a phone does when its surface goes
    // and comes back (every GL name is gone with it), then tells the backend. False when no
    // new context could be made (logged).
    bool recreateContext();
    // Its pbuffer is made at the frame's size and keeps it: there is no other surface to fit.
    void resizeSurface(const Size& /*pixels*/) override {}

  private:
    bool makeContext();

    std::unique_ptr<EglHeadlessContext> context_;
};

}  // namespace engine
