#pragma once

#include <string>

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
    const std::string& getString() const { return text_; }
    const std::string& getFontName() const { return fontName_; }
    float getFontSize() const { return fontSize_; }

  private:
    void render();
    std::string text_;
    std::string fontName_;
    float fontSize_ = 12.f;
};

// Maps the game's font names to installed font files: "simhei" to a Chinese-capable font,
// anything else to a Latin sans font (bold for names containing "Bold").
class FontRegistry {
  public:
    static std::string fontFileFor(const std::string& fontName);
};

}  // namespace engine
