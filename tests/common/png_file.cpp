/*
 * Makes PNG files for tests in two ways. A solid picture is built whole in an SDL surface, while a
 * large grey one is streamed through libpng row by row, so its pixels never sit in memory
 * together.
 */
#include "common/png_file.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace testing_env {

std::string writeSolidPng(const std::string& path, int width, int height, engine::Color4B colour) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    // The fill stores the alpha as given, without blending, so a transparent colour stays
    // transparent.
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGBA(surface->format, colour.r, colour.g, colour.b, colour.a));
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    return path;
}

std::string writeLargeGreyPng(const std::string& path, int width, int height, bool headerOnly) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error jumps back here with a non-zero value, skipping the writing but not the
    // clean-up below.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // Eight pixels per byte, rounded up: width 30000 takes 3750 bytes, 4097 takes 513. Zero
        // bits are black.
        std::vector<png_byte> row((static_cast<std::size_t>(width) + 7) / 8, 0);
        for (int y = 0; y < height; ++y)
            png_write_row(png, row.data());
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    // The signature (8 bytes), the IHDR chunk (25), the IDAT chunk's length and type (8) and
    // a few bytes of it.
    constexpr std::uintmax_t kHeaderAndDataStart = 8 + 25 + 8 + 16;
    // Cuts to 57 bytes, after fclose has flushed the buffered data.
    if (headerOnly)
        std::filesystem::resize_file(path, kHeaderAndDataStart);
    return path;
}

}  // namespace testing_env
