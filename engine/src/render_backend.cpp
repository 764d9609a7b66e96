#include "engine/render_backend.h"

#include "gles2/gles2_render_backend.h"
#include "gles2/headless_gles2_backend.h"
#include "null/null_render_backend.h"
#if EMBERVALE_WITH_SDL
#include "offscreen/offscreen_render_backend.h"
#include "sdl/sdl_gles2_window_backend.h"
#include "sdl/sdl_window_backend.h"
#endif

#include <algorithm>
#include <cmath>

namespace engine {

Rect surfaceViewport(const Size& framePixels, const Size& surfacePixels) {
    if (framePixels.width <= 0.f || framePixels.height <= 0.f)
        return Rect(0.f, 0.f, surfacePixels.width, surfacePixels.height);
    const float fit = std::min(surfacePixels.width / framePixels.width,
                               surfacePixels.height / framePixels.height);
    // Whole pixels, so that a surface of the frame's shape is filled exactly.
    const float width = std::round(framePixels.width * fit);
    const float height = std::round(framePixels.height * fit);
    return Rect(std::floor((surfacePixels.width - width) / 2.f),
                std::floor((surfacePixels.height - height) / 2.f), width, height);
}

// The SDL windows and the offscreen picture (drawn by SDL's software renderer) are the
// desktop's; the phone's library has no SDL, and draws with gles2 on the view's context.
std::unique_ptr<RenderBackend> createRenderBackend(const std::string& name) {
    if (name == "null")
        return std::make_unique<NullRenderBackend>();
    if (name == "gles2")
        return std::make_unique<Gles2RenderBackend>();
    if (name == "gles2-headless")
        return std::make_unique<HeadlessGles2Backend>();
#if EMBERVALE_WITH_SDL
    if (name == "offscreen")
        return std::make_unique<OffscreenRenderBackend>();
    if (name == "sdl")
        return std::make_unique<SdlWindowBackend>();
    if (name == "gles2-window")
        return std::make_unique<SdlGles2WindowBackend>();
#endif
    return nullptr;
}

}  // namespace engine
