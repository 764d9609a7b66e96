// The phone's text rasteriser, FreeType used directly, against SDL_ttf (the desktop's) on the
// same font files: labels keep their size on the phone within a small tolerance.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "text_rasterizer.h"

using engine::FontFace;
using engine::Image;
using engine::TextRasterizer;

namespace {

const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const std::string kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct Measure {
    int width = 0;
    int height = 0;
};

Measure sdlTtf(const std::string& file, int size, const std::string& text) {
    if (!TTF_WasInit())
        TTF_Init();
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    if (!font)
        return {};
    Measure m;
    TTF_SizeUTF8(font, text.c_str(), &m.width, &m.height);
    m.height = std::max(m.height, TTF_FontHeight(font));
    TTF_CloseFont(font);
    return m;
}

int fontHeight(const std::string& file, int size) {
    if (!TTF_WasInit())
        TTF_Init();
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    const int height = font ? TTF_FontHeight(font) : 0;
    if (font)
        TTF_CloseFont(font);
    return height;
}

struct Face {
    Face(const std::string& file, int size) {
        std::string error;
        face = TextRasterizer::open(file, size, error);
        EXPECT_NE(face, nullptr) << file << ": " << error;
    }
    ~Face() { TextRasterizer::close(face); }
    FontFace* face = nullptr;
};

Image render(FontFace* face, const std::string& text) {
    std::string error;
    Image image = TextRasterizer::render(face, text, error);
    EXPECT_FALSE(image.empty()) << text << ": " << error;
    return image;
}

}  // namespace

// The game's texts in its three fonts at the sizes its labels use. SDL_ttf shapes with
// HarfBuzz (its kerning), the phone lays glyphs out by their hinted advances, so a long line
// may differ by a pixel or two; a line's height is the same but where a glyph reaches below
// the font's descent.
TEST(FreeTypeText, LabelSizesStayWithinTwoPixelsOfTheDesktops) {
    const std::vector<std::string> texts = {
        "Fever! See the doctor, find two masks, get out!",
        "Take a closer look first: tap it.",
        "Exit",
        "Bag",
        "\xE5\x8C\xBB\xE9\x99\xA2",  // "hospital"
        "Ah, registered. Come in, sit down.",
    };
    for (const std::string& file : {kSans, kBold, kCjk}) {
        for (int size : {18, 24, 30, 40}) {
            Face face(file, size);
            ASSERT_NE(face.face, nullptr);
            EXPECT_EQ(TextRasterizer::lineHeight(face.face), fontHeight(file, size))
                << file << size;
            for (const std::string& text : texts) {
                if (file != kCjk && text[0] == '\xE5')
                    continue;
                const Measure desktop = sdlTtf(file, size, text);
                const Image phone = render(face.face, text);
                EXPECT_LE(std::abs(phone.width - desktop.width), 2) << file << size << text;
                EXPECT_LE(std::abs(phone.height - desktop.height), 1) << file << size << text;
            }
        }
    }
}

TEST(FreeTypeText, WhiteInkOnTransparencyAndOneLineHeightPerLine) {
    Face face(kSans, 24);
    const Image one = render(face.face, "Pill box");
    const Image two = render(face.face, "Pill box\nsecond line");
    const int line = TextRasterizer::lineHeight(face.face);
    EXPECT_EQ(one.height, line);
    EXPECT_GT(two.height, 2 * line - 2);
    EXPECT_GT(two.width, one.width);
    int ink = 0;
    bool allWhite = true;
    for (std::size_t i = 0; i + 3 < one.rgba.size(); i += 4) {
        allWhite =
            allWhite && one.rgba[i] == 255 && one.rgba[i + 1] == 255 && one.rgba[i + 2] == 255;
        ink += one.rgba[i + 3] > 200;
    }
    EXPECT_TRUE(allWhite);
    EXPECT_GT(ink, 50);
}

TEST(FreeTypeText, GlyphCoverageAndUnreadableFonts) {
    Face latin(kSans, 20);
    Face chinese(kCjk, 20);
    EXPECT_TRUE(TextRasterizer::providesGlyph(latin.face, 'A'));
    EXPECT_FALSE(TextRasterizer::providesGlyph(latin.face, 0x533B));  // a Chinese character
    EXPECT_TRUE(TextRasterizer::providesGlyph(chinese.face, 0x533B));
    std::string error;
    EXPECT_EQ(TextRasterizer::open("/no/such/font.ttf", 20, error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(TextRasterizer::render(latin.face, "", error).empty());
}
