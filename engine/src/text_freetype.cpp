#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

#include "text_rasterizer.h"
#include "utf8.h"

namespace engine {

struct FontFace {
    FT_Face face = nullptr;
    int ascent = 0;      // pixels above the baseline
    int lineHeight = 0;  // ascent + descent
    int lineSkip = 0;    // baseline to baseline
};

namespace {

int ceilPixels(FT_Pos value) {
    return static_cast<int>((value + 63) >> 6);
}

// The one FreeType library of the process, made on first use (text is made on the main
// thread only, like the labels that ask for it).
FT_Library library() {
    static FT_Library instance = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return instance;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back() += c;
    }
    return lines;
}

// Lays out one line from its left edge by the glyphs' hinted advances, calling `place` for
// every rendered glyph with the pen's pixel x; returns the line's width in pixels (advances
// and ink, whichever reaches further). No shaping and no kerning: the desktop's SDL_ttf
// shapes with HarfBuzz, so a long line may come out a few pixels wider or narrower there.
template <class Place>
int layOutLine(FontFace* font, const std::string& line, Place&& place) {
    FT_Face face = font->face;
    FT_Pos pen = 0;
    int right = 0;
    for (std::uint32_t point : utf8CodePoints(line)) {
        const FT_UInt index = FT_Get_Char_Index(face, point);
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        const FT_GlyphSlot glyph = face->glyph;
        const int x = static_cast<int>(pen >> 6);
        place(glyph, x);
        right = std::max(right, x + glyph->bitmap_left + static_cast<int>(glyph->bitmap.width));
        pen += glyph->advance.x;
    }
    return std::max(right, ceilPixels(pen));
}

// Adds a glyph's coverage to the alpha of white pixels, clipped to the picture.
void blit(Image& image, const FT_Bitmap& bitmap, int left, int top) {
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return;  // colour glyphs (emoji) are not drawn in white
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = top + static_cast<int>(row);
        if (y < 0 || y >= image.height)
            continue;
        const unsigned char* source =
            bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = left + static_cast<int>(column);
            if (x < 0 || x >= image.width)
                continue;
            std::uint8_t& alpha =
                image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3];
            alpha = static_cast<std::uint8_t>(std::min(255, alpha + source[column]));
        }
    }
}

}  // namespace

FontFace* TextRasterizer::open(const std::string& file, int pixelSize, std::string& error) {
    FT_Library freetype = library();
    FT_Face face = nullptr;
    if (!freetype) {
        error = "FreeType could not start";
        return nullptr;
    }
    if (FT_New_Face(freetype, file.c_str(), 0, &face) != 0) {
        error = "not a font FreeType reads";
        return nullptr;
    }
    // A character size in points at 72 dots per inch: one point is one pixel.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 0, 0) != 0) {
        FT_Done_Face(face);
        error = "the font has no size " + std::to_string(pixelSize);
        return nullptr;
    }
    auto* font = new FontFace{face};
    const FT_Size_Metrics& metrics = face->size->metrics;
    font->ascent = ceilPixels(FT_MulFix(face->ascender, metrics.y_scale));
    font->lineHeight = ceilPixels(FT_MulFix(face->ascender - face->descender, metrics.y_scale));
    font->lineSkip =
        std::max(font->lineHeight, ceilPixels(FT_MulFix(face->height, metrics.y_scale)));
    return font;
}

void TextRasterizer::close(FontFace* face) {
    if (face)
        FT_Done_Face(face->face);
    delete face;
}

bool TextRasterizer::providesGlyph(FontFace* face, std::uint32_t codePoint) {
    return FT_Get_Char_Index(face->face, codePoint) != 0;
}

int TextRasterizer::lineHeight(FontFace* face) {
    return face->lineHeight;
}

Image TextRasterizer::render(FontFace* face, const std::string& text, std::string& error) {
    const std::vector<std::string> lines = linesOf(text);
    int width = 0;
    for (const std::string& line : lines)
        width = std::max(width, layOutLine(face, line, [](FT_GlyphSlot, int) {}));
    if (width <= 0) {
        error = "the text has nothing to show";
        return {};
    }
    Image image;
    image.width = width;
    image.height = face->lineHeight + face->lineSkip * static_cast<int>(lines.size() - 1);
    image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 255;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int baseline = face->ascent + face->lineSkip * static_cast<int>(i);
        layOutLine(face, lines[i], [&](FT_GlyphSlot glyph, int x) {
            blit(image, glyph->bitmap, x + glyph->bitmap_left, baseline - glyph->bitmap_top);
        });
    }
    return image;
}

}  // namespace engine
