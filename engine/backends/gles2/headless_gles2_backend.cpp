#include "gles2/headless_gles2_backend.h"

#include "engine/log.h"

namespace engine {

HeadlessGles2Backend::HeadlessGles2Backend() {
    setErrorChecks(true);
}

HeadlessGles2Backend::~HeadlessGles2Backend() {
    // The recorded textures and the objects go while their context still lives.
    forgetRecording();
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
    forgetRecording();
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

bool HeadlessGles2Backend::saveFrame(const std::string& pngPath) {
    drawRecording();
    return Gles2RenderBackend::saveFrame(pngPath);
}

}  // namespace engine
