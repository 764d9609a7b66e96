/*
 * Fills an SDL surface in memory with one colour and saves it as a PNG.
 */
#include "common/png_file.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

namespace testing_env {

std::string writeSolidPng(const std::string& path, int width, int height, engine::Color4B colour) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    // The fill overwrites pixels without blending, so a transparent colour stays transparent.
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGBA(surface->format, colour.r, colour.g, colour.b, colour.a));
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    return path;
}

}  // namespace testing_env
