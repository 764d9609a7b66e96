#pragma once

#include <string>
#include <vector>

#include "engine/sprite.h"

namespace engine {

// A line of UTF-8 text in a named font. The font name is mapped to an installed font file
// (FontRegistry); the text is measured with the font even when there is no screen, so the
// content size is right in every backend. The anchor is the centre.
class Label : public Sprite {
  public:
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    Label();
    ~Label() override;

    void setString(const std::string& text);
    void setFontSize(float size);
    const std::string& getString() const { return text_; }
    const std::string& getFontName() const { return fontName_; }
    float getFontSize() const { return fontSize_; }

  private:
    void render();
    std::string text_;
    std::string fontName_;
    float fontSize_ = 12.f;
};

// A text laid out to fit a box: the font size chosen and the text with '\n' where its lines
// break.
struct FittedText {
    std::string text;
    float fontSize = 0.f;
    int lines = 0;
    // False when even the smallest size needs more lines than allowed or more height than the
    // box has; `text` and `fontSize` are then the smallest size's layout.
    bool fits = false;
};

// Lays texts out in lines for a box, measured with the fonts the labels use (in points: the
// sizes a label of that font size has at a content scale of 1).
class TextFitter {
  public:
    struct Box {
        float width = 0.f;
        float height = 0.f;
        int maxLines = 1;
        float largestSize = 12.f;
        float smallestSize = 12.f;
        float sizeStep = 1.f;
    };

    // The largest size from `largestSize` down to `smallestSize` (in steps of `sizeStep`) at
    // which the text breaks into at most `maxLines` lines no wider than the box, all of them
    // within its height.
    static FittedText fit(const std::string& text, const std::string& fontName, const Box& box);
    // Lines no wider than `width`, broken between words; a word wider than a line alone is
    // broken between characters (texts without spaces, such as Chinese ones).
    static std::vector<std::string> wrap(const std::string& text, const std::string& fontName,
                                         float fontSize, float width);
    // The height `lines` lines of the font take, from the top of the first to the bottom of
    // the last.
    static float linesHeight(const std::string& fontName, float fontSize, int lines);
    static float width(const std::string& text, const std::string& fontName, float fontSize);
};

// Maps the game's font names to installed font files: "simhei" to a Chinese-capable font,
// anything else to a Latin sans font (bold for names containing "Bold").
class FontRegistry {
  public:
    static std::string fontFileFor(const std::string& fontName);
};

}  // namespace engine
