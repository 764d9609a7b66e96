#include "engine/render_backend.h"

#include "gles2/gles2_render_backend.h"
#include "gles2/headless_gles2_backend.h"
#include "null/null_render_backend.h"
#include "offscreen/offscreen_render_backend.h"
#include "sdl/sdl_gles2_window_backend.h"
#include "sdl/sdl_window_backend.h"

namespace engine {

std::unique_ptr<RenderBackend> createRenderBackend(const std::string& name) {
    if (name == "null")
        return std::make_unique<NullRenderBackend>();
    if (name == "offscreen")
        return std::make_unique<OffscreenRenderBackend>();
    if (name == "sdl")
        return std::make_unique<SdlWindowBackend>();
    if (name == "gles2")
        return std::make_unique<Gles2RenderBackend>();
    if (name == "gles2-headless")
        return std::make_unique<HeadlessGles2Backend>();
    if (name == "gles2-window")
        return std::make_unique<SdlGles2WindowBackend>();
    return nullptr;
}

}  // namespace engine
