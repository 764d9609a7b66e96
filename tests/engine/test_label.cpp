/*
 * Checks label sizes, label textures and the font cache against SDL_ttf itself. The helper
 * measured opens a font file directly and gives the size that one line of text should have; the
 * label tests compare it with what a label reports after creation, after setString, with a
 * fallback font and under a content scale factor. The registry test pins the name-to-file mapping
 * that the other cases rely on. Tests that make labels first build an EngineTestEnv, which
 * supplies the director and its font cache.
 */
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include "common/engine_test_env.h"
#include "engine/engine.h"
#include "engine/font_cache.h"

using engine::FontRegistry;
using engine::Label;
using engine::Size;
using testing_env::EngineTestEnv;

namespace {

const std::string kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const std::string kSansFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The size SDL_ttf itself gives for one line of text in a font file.
Size measured(const std::string& fontFile, int pixelSize, const std::string& text) {
    // SDL_ttf must be running before a font can be opened. It counts its initialisations, so a
    // library that is already started is left as it is.
    if (!TTF_WasInit())
        TTF_Init();
    TTF_Font* font = TTF_OpenFont(fontFile.c_str(), pixelSize);
    // A file that does not open gives a zero size, so a missing font shows up as a width of 0 and
    // the calls below never see a null font.
    if (!font)
        return {};
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    const int lineHeight = TTF_FontHeight(font);
    TTF_CloseFont(font);
    // The taller of the text and the font's line height, so the result is at least one full line
    // high.
    return {static_cast<float>(w), static_cast<float>(std::max(h, lineHeight))};
}

}  // namespace

TEST(FontRegistry, MapsGameFontNamesToInstalledFiles) {
    // The first two entries are one name in two spellings, and an empty name must still give a
    // font.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"simhei", kCjkFont}, {"SimHei", kCjkFont}, {"AdobeGothicStd-Bold", kBoldFont},
        {"Arial", kSansFont}, {"", kSansFont},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(FontRegistry::fontFileFor(name), file) << name;
}

TEST(Label, ContentSizeIsTheFontsOwnMeasureWithoutAnyScreen) {
    EngineTestEnv env;  // null backend: nothing is ever drawn
    struct Case {
        std::string text, font, file;
        float size;
    };
    const std::vector<Case> cases = {
        {"Hello, ward 7", "Arial", kSansFont, 24.f},
        {"Exit", "AdobeGothicStd-Bold", kBoldFont, 30.f},
        {"\xE5\x8C\xBB\xE9\x99\xA2", "simhei", kCjkFont, 40.f},  // "hospital"
    };
    for (const Case& c : cases) {
        Label* label = Label::create(c.text, c.font, c.size);
        const Size expected = measured(c.file, static_cast<int>(c.size), c.text);
        // If the font file were missing, the measured size would be zero and could match an
        // equally empty label; this stops such a match from passing.
        ASSERT_GT(expected.width, 0.f) << c.text;
        EXPECT_EQ(label->getContentSize(), expected) << c.text;
        EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getFontName(), c.font);
        EXPECT_EQ(label->getFontSize(), c.size);
    }
}

TEST(Label, SetStringMeasuresAgainAndEmptyKeepsOneLineOfHeight) {
    EngineTestEnv env;
    Label* label = Label::create("short", "simhei", 40.f);
    const Size shortSize = label->getContentSize();
    label->setString("a much longer message");
    EXPECT_GT(label->getContentSize().width, shortSize.width);
    EXPECT_EQ(label->getContentSize(), measured(kCjkFont, 40, "a much longer message"));

    label->setString("");
    EXPECT_EQ(label->getContentSize().width, 0.f);
    // With no text there is no width and no texture, yet the height of a line remains. The letter
    // x is only a sample, since the measured height does not drop below the line height.
    EXPECT_EQ(label->getContentSize().height, measured(kCjkFont, 40, "x").height);
    EXPECT_EQ(label->getTexture(), nullptr);

    label->setString("back");
    EXPECT_EQ(label->getContentSize(), measured(kCjkFont, 40, "back"));
    EXPECT_NE(label->getTexture(), nullptr);
}

TEST(Label, RenderedPicturesMatchTheMeasuredSize) {
    EngineTestEnv env;
    Label* label = Label::create("Pill box", "Arial", 20.f);
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(static_cast<float>(label->getTexture()->getPixelsWide()),
              label->getContentSize().width);
    EXPECT_EQ(static_cast<float>(label->getTexture()->getPixelsHigh()),
              label->getContentSize().height);
    // White glyphs on transparency, so the node colour can tint them.
    const auto& rgba = label->getTexture()->getImage().rgba;
    // Goes through whole four-byte pixels and looks only at nearly opaque ones (alpha above 200),
    // so faint glyph edges do not count. One such pixel with full red and green is enough.
    bool anyInk = false;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (rgba[i + 3] > 200)
            anyInk = anyInk || (rgba[i] == 255 && rgba[i + 1] == 255);
    EXPECT_TRUE(anyInk);
}

TEST(Label, ChineseTextInALatinFontFallsBackToTheChineseFont) {
    EngineTestEnv env;
    const std::string text = "\xE9\x92\xA5\xE5\x8C\x99";  // "key"
    Label* label = Label::create(text, "AdobeGothicStd-Bold", 30.f);
    EXPECT_EQ(label->getContentSize(), measured(kCjkFont, 30, text));
}

TEST(Label, SizeIsInPointsUnderAContentScaleFactor) {
    EngineTestEnv env;
    env.director().setContentScaleFactor(2.f);
    Label* label = Label::create("Nurse", "Arial", 20.f);
    // 20 points at factor 2 are 40 pixels in the font; the measured pixels are then halved back
    // into points.
    const Size pixels = measured(kSansFont, 40, "Nurse");
    EXPECT_EQ(label->getContentSize(), Size(pixels.width / 2.f, pixels.height / 2.f));
}

// Labels are made all the time; each font file is opened once per pixel size, whatever the
// number of labels, and a missing file is refused without being kept.
TEST(FontCache, OpensEachFontOncePerSize) {
    EngineTestEnv env;
    engine::FontCache* fonts = env.director().getFontCache();
    // Compared as a difference, because fonts opened by earlier tests in the same process are
    // still in the count.
    const std::size_t before = fonts->openCount();
    for (int i = 0; i < 5; ++i) {
        // Sizes no other test uses: the cache lives as long as the process.
        Label::create("Bag " + std::to_string(i), "Arial", 37.f);
        Label::create("Key", "AdobeGothicStd-Bold", 37.f);
    }
    Label::create("Bag", "Arial", 39.f);
    // The ten labels of the loop need two fonts, Arial 37 and the bold one at 37; Arial 39 is the
    // third.
    EXPECT_EQ(fonts->openCount(), before + 3);
    const std::string sans = engine::FontRegistry::fontFileFor("Arial");
    EXPECT_EQ(fonts->font(sans, 20), fonts->font(sans, 20));
    EXPECT_NE(fonts->font(sans, 20), fonts->font(sans, 21));
    EXPECT_EQ(fonts->font(env.writableDir() + "/no-such-font.ttf", 20), nullptr);
    EXPECT_TRUE(env.log().contains("no-such-font.ttf"));
}
