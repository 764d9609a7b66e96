#include "engine/render_backend.h"

#include "null/null_render_backend.h"
#if EMBERVALE_WITH_SDL
#include "offscreen/offscreen_render_backend.h"
#include "sdl/sdl_window_backend.h"
#endif

namespace engine {

// The SDL window and the offscreen picture (drawn by SDL's software renderer) are the
// desktop's; the phone's library has no SDL.
std::unique_ptr<RenderBackend> createRenderBackend(const std::string& name) {
    if (name == "null")
        return std::make_unique<NullRenderBackend>();
#if EMBERVALE_WITH_SDL
    if (name == "offscreen")
        return std::make_unique<OffscreenRenderBackend>();
    if (name == "sdl")
        return std::make_unique<SdlWindowBackend>();
#endif
    return nullptr;
}

}  // namespace engine
