/*
 * Creates the render backend whose name matches exactly, case included; the caller owns the result
 * and must handle null, which an unknown name gives.
 */
#include "engine/render_backend.h"

#include "null/null_render_backend.h"
#include "offscreen/offscreen_render_backend.h"
#include "sdl/sdl_window_backend.h"

namespace engine {

std::unique_ptr<RenderBackend> createRenderBackend(const std::string& name) {
    if (name == "null")
        return std::make_unique<NullRenderBackend>();
    if (name == "offscreen")
        return std::make_unique<OffscreenRenderBackend>();
    if (name == "sdl")
        return std::make_unique<SdlWindowBackend>();
    return nullptr;
}

}  // namespace engine
