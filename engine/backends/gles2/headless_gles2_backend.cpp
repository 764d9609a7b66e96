#include "gles2/headless_gles2_backend.h"

#include "engine/log.h"

namespace engine {

HeadlessGles2Backend::HeadlessGles2Backend() {
    setErrorChecks(true);
}

HeadlessGles2Backend::~HeadlessGles2Backend() {
    // The recorded textures and the objects go while their context still lives.
    recording_.clear();
    deleteDeviceObjects();
}

bool HeadlessGles2Backend::makeContext() {
    // One context at a time (see EglHeadlessContext): the old one goes first.
    context_.reset();
    std::string error;
    context_ = EglHeadlessContext::create(pixelsWide(), pixelsHigh(), error);
    if (!context_)
        log("HeadlessGles2Backend: %s", error.c_str());
    return context_ != nullptr;
}

bool HeadlessGles2Backend::init(const Size& windowPoints, float scale, const std::string& title) {
    recording_.clear();
    deleteDeviceObjects();
    if (!setFrameSize(windowPoints, scale) || !makeContext())
        return false;
    return Gles2RenderBackend::init(windowPoints, scale, title);
}

bool HeadlessGles2Backend::recreateContext() {
    if (!context_)
        return false;
    const bool made = makeContext();
    // Whether or not a new context came, the old names are gone with the old one.
    onContextLost();
    if (!made)
        return false;
    return collectGlErrors("on the new context");
}

void HeadlessGles2Backend::setDrawOnDemand(bool onDemand) {
    if (onDemand_ && !onDemand)
        drawRecording();
    onDemand_ = onDemand;
}

void HeadlessGles2Backend::beginFrame(const Color4B& clear) {
    if (onDemand_)
        recording_.start(clear);
    else
        Gles2RenderBackend::beginFrame(clear);
}

void HeadlessGles2Backend::drawTriangles(Texture2D* texture, const Vertex* vertices,
                                         int vertexCount, const int* indices, int indexCount) {
    if (onDemand_)
        recording_.add(texture, vertices, vertexCount, indices, indexCount);
    else
        Gles2RenderBackend::drawTriangles(texture, vertices, vertexCount, indices, indexCount);
}

void HeadlessGles2Backend::endFrame() {
    if (!onDemand_)
        Gles2RenderBackend::endFrame();
}

// Draws the recorded frame exactly as drawing it at its frame would have.
void HeadlessGles2Backend::drawRecording() {
    if (!recording_.pending())
        return;
    Gles2RenderBackend::beginFrame(recording_.clearColour());
    recording_.replay([this](Texture2D* texture, const Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount) {
        Gles2RenderBackend::drawTriangles(texture, vertices, vertexCount, indices, indexCount);
    });
    Gles2RenderBackend::endFrame();
}

bool HeadlessGles2Backend::saveFrame(const std::string& pngPath) {
    drawRecording();
    return Gles2RenderBackend::saveFrame(pngPath);
}

}  // namespace engine
