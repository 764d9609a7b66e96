#pragma once

#include <EGL/egl.h>

#include <memory>
#include <string>

namespace engine {

// An OpenGL ES 2.0 context, current on the thread that made it, drawing into a pbuffer of a
// given size: no display, no window, no GPU needed. It takes Mesa's surfaceless platform when
// EGL offers it (its software rasteriser where there is no GPU), else a pbuffer on the default
// display. The desktop's headless runs and the tests draw through it what a phone draws on its
// view's context.
//
// One at a time: destroying it terminates the EGL display, which other contexts on the same
// platform share.
class EglHeadlessContext {
  public:
    // Null (with the reason in `error`) when EGL offers no such context.
    static std::unique_ptr<EglHeadlessContext> create(int width, int height, std::string& error);
    ~EglHeadlessContext();
    EglHeadlessContext(const EglHeadlessContext&) = delete;
    EglHeadlessContext& operator=(const EglHeadlessContext&) = delete;

    // Makes the context current on the calling thread again.
    bool makeCurrent();
    // "surfaceless" or "default display".
    const std::string& platform() const { return platform_; }

  private:
    EglHeadlessContext() = default;
    bool open(EGLDisplay display, int width, int height, std::string& error);

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    std::string platform_;
};

}  // namespace engine
