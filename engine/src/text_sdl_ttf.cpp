/*
 * Opens fonts and draws UTF-8 text into RGBA images through SDL_ttf. A face from open is owned by
 * the caller and goes back through close, and the other methods use its font without a null check.
 * Rendering goes from text to a temporary surface, then to an RGBA32 surface, then to packed rows,
 * and both surfaces are freed on every return path.
 */
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <memory>

#include "text_rasterizer.h"

namespace engine {

struct FontFace {
    TTF_Font* font = nullptr;
};

namespace {

struct SurfaceFreer {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFreer>;

}  // namespace

FontFace* TextRasterizer::open(const std::string& file, int pixelSize, std::string& error) {
    // TTF_WasInit counts the successful initialisations, so later fonts skip TTF_Init and the
    // count does not grow with each one.
    if (TTF_WasInit() <= 0 && TTF_Init() != 0) {
        error = std::string("TTF_Init failed : ") + TTF_GetError();
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        error = TTF_GetError();
        return nullptr;
    }
    return new FontFace{font};
}

void TextRasterizer::close(FontFace* face) {
    // Fonts outlive TTF_Quit only as dangling handles; nothing here quits the library.
    if (face && TTF_WasInit() > 0)
        TTF_CloseFont(face->font);
    delete face;
}

bool TextRasterizer::providesGlyph(FontFace* face, std::uint32_t codePoint) {
    return TTF_GlyphIsProvided32(face->font, codePoint) != 0;
}

int TextRasterizer::lineHeight(FontFace* face) {
    return TTF_FontHeight(face->font);
}

Image TextRasterizer::render(FontFace* face, const std::string& text, std::string& error) {
    const SDL_Color white{255, 255, 255, 255};
    const bool multiline = text.find('\n') != std::string::npos;
    // Only the wrapped call breaks lines at '\n'; its wrap length of 0 adds no breaks for width.
    SurfacePtr rendered(multiline
                            ? TTF_RenderUTF8_Blended_Wrapped(face->font, text.c_str(), white, 0)
                            : TTF_RenderUTF8_Blended(face->font, text.c_str(), white));
    SurfacePtr rgba(rendered ? SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0)
                             : nullptr);
    // Either a failed rendering or a failed conversion arrives here as null; TTF_GetError reads
    // SDL's own error text, so it covers both.
    if (!rgba) {
        error = TTF_GetError();
        return {};
    }
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    image.rgba.resize(rowBytes * static_cast<std::size_t>(rgba->h));
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int row = 0; row < rgba->h; ++row) {
        // A surface row may be padded: source rows start pitch bytes apart, image rows exactly
        // width * 4.
        std::copy_n(pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(rgba->pitch),
                    rowBytes, image.rgba.data() + rowBytes * static_cast<std::size_t>(row));
    }
    return image;
}

}  // namespace engine
