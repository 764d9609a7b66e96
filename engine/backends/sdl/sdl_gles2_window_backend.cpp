#include "sdl/sdl_gles2_window_backend.h"

#include <cmath>

#include "engine/log.h"

namespace engine {

SdlGles2WindowBackend::~SdlGles2WindowBackend() {
    // The recorded textures give their handles back while the context is still there.
    lastFrame_.clear();
    deleteContext();
}

void SdlGles2WindowBackend::deleteContext() {
    if (!context_)
        return;
    // The backend's objects go while their context is still current.
    deleteDeviceObjects();
    SDL_GL_MakeCurrent(window_.window(), nullptr);
    SDL_GL_DeleteContext(std::exchange(context_, nullptr));
}

bool SdlGles2WindowBackend::init(const Size& windowPoints, float scale, const std::string& title) {
    windowWatch_.install();
    if (!window_.startVideo())
        return false;
    deleteContext();
    // What a phone's view asks for: OpenGL ES 2.0, 8 bits a channel, double buffered.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    windowPoints_ = windowPoints;
    scale_ = scale > 0.f ? scale : 1.f;
    const int width = static_cast<int>(std::lround(windowPoints.width * scale_));
    const int height = static_cast<int>(std::lround(windowPoints.height * scale_));
    if (!window_.open(title, width, height, SDL_WINDOW_OPENGL))
        return false;
    context_ = SDL_GL_CreateContext(window_.window());
    if (!context_) {
        log("SdlGles2WindowBackend::init can not create an OpenGL ES 2.0 context : %s",
            SDL_GetError());
        return false;
    }
    // The host paces the frames itself, as it does for the SDL renderer.
    SDL_GL_SetSwapInterval(0);
    windowWatch_.watch(window_.window());
    if (!Gles2RenderBackend::init(windowPoints, scale, title)) {
        deleteContext();
        return false;
    }
    return true;
}

void SdlGles2WindowBackend::beginFrame(const Color4B& clear) {
    lastFrame_.start(clear);
    Gles2RenderBackend::beginFrame(clear);
}

void SdlGles2WindowBackend::drawTriangles(Texture2D* texture, const Vertex* vertices,
                                          int vertexCount, const int* indices, int indexCount) {
    lastFrame_.add(texture, vertices, vertexCount, indices, indexCount);
    Gles2RenderBackend::drawTriangles(texture, vertices, vertexCount, indices, indexCount);
}

// The last frame is drawn again into the back buffer, not shown, and read from there.
bool SdlGles2WindowBackend::saveFrame(const std::string& pngPath) {
    if (!context_)
        return false;
    Gles2RenderBackend::beginFrame(lastFrame_.clearColour());
    lastFrame_.replay([this](Texture2D* texture, const Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount) {
        Gles2RenderBackend::drawTriangles(texture, vertices, vertexCount, indices, indexCount);
    });
    Gles2RenderBackend::endFrame();
    return Gles2RenderBackend::saveFrame(pngPath);
}

void SdlGles2WindowBackend::endFrame() {
    Gles2RenderBackend::endFrame();
    // A window that is gone takes no more frames: the driver would only present into nothing.
    if (context_ && !windowWatch_.windowLost())
        SDL_GL_SwapWindow(window_.window());
}

void SdlGles2WindowBackend::pollEvents(PlatformEventSink& sink) {
    if (windowWatch_.windowLost() && !lostWindowReported_) {
        log("SdlGles2WindowBackend::pollEvents the window was destroyed from outside : quitting");
        lostWindowReported_ = true;
        sink.onQuit();
    }
    window_.pollEvents(sink, windowPoints_, scale_);
}

}  // namespace engine
