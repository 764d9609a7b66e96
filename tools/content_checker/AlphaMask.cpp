/*
 * Turns a picture file into one drawn-or-not flag per pixel and measures how much of a window
 * region those flags cover. load decodes the file through SDL_image into a fixed RGBA layout, and
 * drawnShare then works on the flags alone, so no SDL surface outlives loading.
 */
#include "AlphaMask.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <memory>

namespace content_checker {

namespace {

constexpr std::uint8_t kDrawnAlpha = 128;

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

}  // namespace

std::optional<AlphaMask> AlphaMask::load(const std::string& path, std::string& error) {
    const SurfacePtr loaded(IMG_Load(path.c_str()));
    // RGBA32 means the byte order R, G, B, A on any host, which makes byte 3 of a pixel its alpha.
    const SurfacePtr rgba(loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0)
                                 : nullptr);
    if (!rgba) {
        error = std::string("cannot be read as a picture: ") + IMG_GetError();
        return std::nullopt;
    }
    std::vector<bool> drawn(static_cast<std::size_t>(rgba->w) * rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch because SDL may pad them beyond 4 * width bytes.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            drawn[static_cast<std::size_t>(y) * rgba->w + x] = row[4 * x + 3] >= kDrawnAlpha;
    }
    return AlphaMask(rgba->w, rgba->h, std::move(drawn));
}

double AlphaMask::drawnShare(const engine::Vec2& origin, const engine::Rect& region) const {
    // Rounding outwards counts partly covered pixels whole: x from 0.5 to 2.5 covers columns 0, 1
    // and 2.
    const int left = static_cast<int>(std::floor(region.origin.x));
    const int bottom = static_cast<int>(std::floor(region.origin.y));
    const int right = static_cast<int>(std::ceil(region.origin.x + region.size.width));
    const int top = static_cast<int>(std::ceil(region.origin.y + region.size.height));
    long total = 0;
    long shown = 0;
    for (int y = bottom; y < top; ++y) {
        // Window rows count up from the bottom, picture rows down from the top.
        const int row = height_ - 1 - (y - static_cast<int>(std::lround(origin.y)));
        for (int x = left; x < right; ++x) {
            ++total;
            const int column = x - static_cast<int>(std::lround(origin.x));
            if (row >= 0 && row < height_ && column >= 0 && column < width_ &&
                drawn_[static_cast<std::size_t>(row) * width_ + column])
                ++shown;
        }
    }
    // A region without pixels gives 0 instead of dividing by zero.
    return total ? static_cast<double>(shown) / static_cast<double>(total) : 0.0;
}

}  // namespace content_checker
