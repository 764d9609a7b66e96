#include "engine/label.h"

#include <algorithm>
#include <cctype>

#include "engine/director.h"
#include "engine/font_cache.h"
#include "engine/log.h"
#include "text_rasterizer.h"
#include "utf8.h"

namespace engine {

namespace {

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool fontCovers(FontFace* font, const std::string& text) {
    for (std::uint32_t point : utf8CodePoints(text)) {
        if (point == '\n' || point == '\r')
            continue;
        if (!TextRasterizer::providesGlyph(font, point))
            return false;
    }
    return true;
}

// The font the name maps to; text the Latin font cannot show (Chinese strings in a
// Latin-named font) falls back to the Chinese-capable font instead of showing empty boxes.
FontFace* fontFor(const std::string& fontName, const std::string& text, int pixelSize) {
    FontCache* fonts = Director::getInstance()->getFontCache();
    const std::string file = FontRegistry::fontFileFor(fontName);
    FontFace* font = fonts->font(file, pixelSize);
    if (!font) {
        log("Label: can not open the font %s (%s)", fontName.c_str(), file.c_str());
        return nullptr;
    }
    const std::string cjk = EMBERVALE_FONT_CJK;
    if (file != cjk && !fontCovers(font, text)) {
        if (FontFace* fallback = fonts->font(cjk, pixelSize))
            return fallback;
    }
    return font;
}

}  // namespace

std::string FontRegistry::fontFileFor(const std::string& fontName) {
    const std::string name = lowercase(fontName);
    if (name.find("simhei") != std::string::npos)
        return EMBERVALE_FONT_CJK;
    if (name.find("bold") != std::string::npos)
        return EMBERVALE_FONT_SANS_BOLD;
    return EMBERVALE_FONT_SANS;
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    auto* label = new Label();
    label->text_ = text;
    label->fontName_ = fontName;
    label->fontSize_ = fontSize;
    label->render();
    label->autorelease();
    return label;
}

Label::Label() = default;
Label::~Label() = default;

void Label::setString(const std::string& text) {
    if (text == text_ && texture_)
        return;
    text_ = text;
    render();
}

// Measures and renders the text. The size comes from the font itself, so it is the same
// with every backend (and without a screen). An empty text has width 0 and the height of one
// line, so a label waiting for its text keeps its place in a layout.
void Label::render() {
    setTexture(nullptr);
    setTextureRect(Rect());
    const float scale = std::max(Director::getInstance()->getContentScaleFactor(), 0.01f);
    const int pixelSize = std::max(1, static_cast<int>(fontSize_ * scale + 0.5f));
    FontFace* font = fontFor(fontName_, text_, pixelSize);
    if (!font)
        return;
    if (text_.empty()) {
        setTextureRect(
            Rect(0.f, 0.f, 0.f, static_cast<float>(TextRasterizer::lineHeight(font)) / scale));
        return;
    }
    // White text, tinted by the node colour when drawn.
    std::string error;
    Image image = TextRasterizer::render(font, text_, error);
    if (image.empty()) {
        log("Label: can not render the text %s : %s", text_.c_str(), error.c_str());
        return;
    }
    const Size size(static_cast<float>(image.width) / scale,
                    static_cast<float>(image.height) / scale);
    setTexture(Texture2D::createWithImage(std::move(image)));
    setTextureRect(Rect(Vec2(), size));
}

}  // namespace engine
