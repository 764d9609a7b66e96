#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>

#include "asset_manifest.h"

namespace assetgen {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Fonts for captions, opened once and resized per caption. Needs TTF_Init to have been called.
class CaptionFonts {
  public:
    CaptionFonts() = default;
    CaptionFonts(const CaptionFonts&) = delete;
    CaptionFonts& operator=(const CaptionFonts&) = delete;
    ~CaptionFonts();

    // The Latin font for plain ASCII, the CJK-capable one otherwise (falls back to the Latin
    // font when that one is missing). Null with `error` set when no font can be opened.
    TTF_Font* fontFor(const std::string& caption, std::string& error);

  private:
    TTF_Font* open(const std::string& path, std::string& error);

    std::map<std::string, TTF_Font*> fonts_;
};

// Draws a placeholder picture: a filled shape, an optional border and the caption centred,
// wrapped and shrunk until it fits, so a screenshot of the game reads as a storyboard.
class PictureRenderer {
  public:
    // Returns null with `error` set when SDL cannot create the surface or no font is usable.
    SurfacePtr render(const PictureSpec& picture, std::string& error);

  private:
    bool drawCaption(SDL_Surface* target, const PictureSpec& picture, std::string& error);

    CaptionFonts fonts_;
};

}  // namespace assetgen
