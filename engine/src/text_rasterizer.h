#pragma once

#include <cstdint>
#include <string>

#include "engine/texture.h"

namespace engine {

// A font file opened at one pixel size by the build's text rasteriser: SDL_ttf on the desktop,
// FreeType directly in the phone's library (which links no SDL).
struct FontFace;

class TextRasterizer {
  public:
    // Null (with the reason in `error`) when the file cannot be opened as a font.
    static FontFace* open(const std::string& file, int pixelSize, std::string& error);
    static void close(FontFace* face);
    static bool providesGlyph(FontFace* face, std::uint32_t codePoint);
    // The height of one line of text, in pixels.
    static int lineHeight(FontFace* face);
    // White text on transparency (lines split at '\n'); empty (reason in `error`) on failure.
    static Image render(FontFace* face, const std::string& text, std::string& error);
};

}  // namespace engine
