/*
 * Builds an off-screen OpenGL ES 2.0 context in up to two attempts, each on a fresh object.
 * create() picks the display and open() takes it through initialising, choosing a configuration,
 * making the pbuffer and the context, and binding them, in that order because each step needs the
 * result of the one before. A failed step fills the error text and returns false, leaving whatever
 * was made to the destructor. Null handles mark what was never made, so a half-opened object can
 * be destroyed at any point.
 */
#include "gles2/egl_headless_context.h"

#include <EGL/eglext.h>

#include <cstring>

namespace engine {

namespace {

// Matches whole names in a space-separated list, since a plain strstr would also accept a longer
// name that contains the wanted one: looking for "EGL_foo" in "EGL_foo_bar EGL_foo" rejects the
// first hit, which is followed by '_', and accepts the second.
bool hasExtension(const char* extensions, const char* name) {
    if (!extensions)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
        // The test against the start of the list comes first, so at[-1] is never read before the
        // string.
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

// Mesa's display that needs no window system; no display when EGL lacks the platform.
EGLDisplay surfacelessDisplay() {
    // Without client extension support this query gives null, which hasExtension() takes as an
    // empty list.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(client, "EGL_MESA_platform_surfaceless") ||
        !hasExtension(client, "EGL_EXT_platform_base"))
        return EGL_NO_DISPLAY;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// eglGetError() reports on the latest EGL call of this thread and resets the code, so call this
// straight after the failure, before any other EGL call.
std::string eglFailure(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

}  // namespace

std::unique_ptr<EglHeadlessContext> EglHeadlessContext::create(int width, int height,
                                                               std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "a headless GL frame needs a size, got " + std::to_string(width) + " x " +
                std::to_string(height);
        return nullptr;
    }
    std::unique_ptr<EglHeadlessContext> made(new EglHeadlessContext());
    std::string surfacelessError;
    if (EGLDisplay display = surfacelessDisplay(); display != EGL_NO_DISPLAY) {
        made->platform_ = "surfaceless";
        if (made->open(display, width, height, surfacelessError))
            return made;
        // Dropping the failed object terminates its display, if it got as far as initialising one,
        // before the default display is tried.
        made.reset(new EglHeadlessContext());
    } else {
        surfacelessError = "EGL has no surfaceless platform";
    }
    made->platform_ = "default display";
    std::string defaultError;
    if (made->open(eglGetDisplay(EGL_DEFAULT_DISPLAY), width, height, defaultError))
        return made;
    error = "no headless GL context: " + surfacelessError + "; " + defaultError;
    return nullptr;
}

bool EglHeadlessContext::open(EGLDisplay display, int width, int height, std::string& error) {
    if (display == EGL_NO_DISPLAY) {
        error = "no EGL display";
        return false;
    }
    if (!eglInitialize(display, nullptr, nullptr)) {
        error = eglFailure("eglInitialize");
        return false;
    }
    // Stored only once initialised, because the destructor terminates whatever display is held
    // here.
    display_ = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = eglFailure("eglBindAPI");
        return false;
    }
    static constexpr EGLint kConfig[] = {EGL_SURFACE_TYPE,
                                         EGL_PBUFFER_BIT,
                                         EGL_RENDERABLE_TYPE,
                                         EGL_OPENGL_ES2_BIT,
                                         EGL_RED_SIZE,
                                         8,
                                         EGL_GREEN_SIZE,
                                         8,
                                         EGL_BLUE_SIZE,
                                         8,
                                         EGL_ALPHA_SIZE,
                                         8,
                                         EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // The call can succeed with no match, so the count is checked too.
    if (!eglChooseConfig(display_, kConfig, &config, 1, &configs) || configs < 1) {
        error = "no 8-bit RGBA pbuffer configuration for OpenGL ES 2.0";
        return false;
    }
    const EGLint surfaceSize[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config, surfaceSize);
    if (surface_ == EGL_NO_SURFACE) {
        error = eglFailure("eglCreatePbufferSurface");
        return false;
    }
    // Without this attribute EGL would ask for an ES 1 context.
    static constexpr EGLint kVersion[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, kVersion);
    if (context_ == EGL_NO_CONTEXT) {
        error = eglFailure("eglCreateContext");
        return false;
    }
    if (!makeCurrent()) {
        error = eglFailure("eglMakeCurrent");
        return false;
    }
    return true;
}

bool EglHeadlessContext::makeCurrent() {
    return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
}

// Unbinding comes first, because EGL puts off destroying a context or surface that is still
// current; the display goes last, as the other calls need it.
EglHeadlessContext::~EglHeadlessContext() {
    if (display_ == EGL_NO_DISPLAY)
        return;
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT)
        eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE)
        eglDestroySurface(display_, surface_);
    eglTerminate(display_);
}

}  // namespace engine
