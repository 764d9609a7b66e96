#include "picture_renderer.h"

#include <algorithm>
#include <cstdint>
#include <numbers>

namespace assetgen {

namespace {

constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr int kBorderWidth = 3;
constexpr int kFrameWidth = 6;
constexpr int kLargestCaption = 64;
constexpr int kSmallestCaption = 6;

constexpr Rgba kTransparent{0, 0, 0, 0};

bool isAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Distance in pixels from (x, y) to the nearest edge of a width x height picture.
int edgeDistance(int x, int y, int width, int height) {
    return std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
}

// Whether the pixel centre lies inside the ellipse inscribed in the picture and shrunk by
// `inset` pixels on every side.
bool insideEllipse(int x, int y, int width, int height, double inset) {
    const double radiusX = width / 2.0 - inset;
    const double radiusY = height / 2.0 - inset;
    if (radiusX <= 0.0 || radiusY <= 0.0) {
        return false;
    }
    const double dx = (x + 0.5 - width / 2.0) / radiusX;
    const double dy = (y + 0.5 - height / 2.0) / radiusY;
    return dx * dx + dy * dy <= 1.0;
}

Rgba shapePixel(const PictureSpec& picture, int x, int y) {
    const int w = picture.width;
    const int h = picture.height;
    switch (picture.shape) {
        case PictureShape::Ellipse:
            if (!insideEllipse(x, y, w, h, 0.0)) {
                return kTransparent;
            }
            if (picture.border && !insideEllipse(x, y, w, h, kBorderWidth)) {
                return *picture.border;
            }
            return picture.color;
        case PictureShape::Frame: {
            const int distance = edgeDistance(x, y, w, h);
            if (picture.border && distance < kBorderWidth) {
                return *picture.border;
            }
            return distance < kFrameWidth ? picture.color : kTransparent;
        }
        case PictureShape::Rect:
            break;
    }
    if (picture.border && edgeDistance(x, y, w, h) < kBorderWidth) {
        return *picture.border;
    }
    return picture.color;
}

void fillShape(SDL_Surface* surface, const PictureSpec& picture) {
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * surface->pitch);
        for (int x = 0; x < picture.width; ++x) {
            const Rgba c = shapePixel(picture, x, y);
            row[x] = SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a);
        }
    }
}

// The part of the picture the caption may use: inside the border or frame, with a margin.
SDL_Rect captionArea(const PictureSpec& picture) {
    int inset = std::max(1, std::min(picture.width, picture.height) / 20);
    if (picture.shape == PictureShape::Frame) {
        inset += kFrameWidth;
    } else if (picture.border) {
        inset += kBorderWidth;
    }
    int insetX = inset;
    int insetY = inset;
    if (picture.shape == PictureShape::Ellipse) {
        // Keep the text within the rectangle inscribed in the ellipse.
        constexpr double kOutsideInscribed = (1.0 - 1.0 / std::numbers::sqrt2) / 2.0;
        insetX += static_cast<int>(picture.width * kOutsideInscribed);
        insetY += static_cast<int>(picture.height * kOutsideInscribed);
    }
    return SDL_Rect{insetX, insetY, picture.width - 2 * insetX, picture.height - 2 * insetY};
}

Rgba captionColour(const PictureSpec& picture) {
    if (picture.textColor) {
        return *picture.textColor;
    }
    return isBright(picture.color) ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
}

// Renders the caption at the largest size whose wrapped text fits `area`; at the smallest
// size it is returned anyway and the blit clips it.
// The widest single word of the caption at the font's current size: wrapping only breaks
// between words, so a word wider than the area would be cut in two.
int widestWord(TTF_Font* font, const std::string& caption) {
    int widest = 0;
    std::size_t start = 0;
    while (start < caption.size()) {
        const std::size_t end = caption.find_first_of(" \n", start);
        const std::string word =
            caption.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int w = 0;
        int h = 0;
        if (!word.empty() && TTF_SizeUTF8(font, word.c_str(), &w, &h) == 0)
            widest = std::max(widest, w);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return widest;
}

SurfacePtr fitCaption(TTF_Font* font, const std::string& caption, Rgba colour,
                      const SDL_Rect& area) {
    const SDL_Color textColour{colour.r, colour.g, colour.b, colour.a};
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    // Start below the full height so a one-word caption does not fill the whole picture.
    int size = std::clamp(area.h * 2 / 3, kSmallestCaption, kLargestCaption);
    for (;;) {
        TTF_SetFontSize(font, size);
        SurfacePtr text(TTF_RenderUTF8_Blended_Wrapped(font, caption.c_str(), textColour,
                                                       static_cast<Uint32>(area.w)));
        const bool fits =
            text && text->w <= area.w && text->h <= area.h && widestWord(font, caption) <= area.w;
        if (fits || size <= kSmallestCaption) {
            return text;
        }
        size = std::max(kSmallestCaption, size * 9 / 10);
    }
}

}  // namespace

CaptionFonts::~CaptionFonts() {
    for (auto& [path, font] : fonts_) {
        TTF_CloseFont(font);
    }
}

TTF_Font* CaptionFonts::fontFor(const std::string& caption, std::string& error) {
    if (!isAscii(caption)) {
        std::string ignored;
        if (TTF_Font* cjk = open(kCjkFont, ignored)) {
            return cjk;
        }
    }
    return open(kLatinFont, error);
}

TTF_Font* CaptionFonts::open(const std::string& path, std::string& error) {
    const auto found = fonts_.find(path);
    if (found != fonts_.end()) {
        return found->second;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), kLargestCaption);
    if (!font) {
        error = "cannot open font " + path + ": " + TTF_GetError();
        return nullptr;
    }
    fonts_.emplace(path, font);
    return font;
}

SurfacePtr PictureRenderer::render(const PictureSpec& picture, std::string& error) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32,
                                                      SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        error = std::string("cannot create surface: ") + SDL_GetError();
        return nullptr;
    }
    fillShape(surface.get(), picture);
    if (!picture.caption.empty() && !drawCaption(surface.get(), picture, error)) {
        return nullptr;
    }
    return surface;
}

bool PictureRenderer::drawCaption(SDL_Surface* target, const PictureSpec& picture,
                                  std::string& error) {
    const SDL_Rect area = captionArea(picture);
    if (area.w <= 0 || area.h <= 0) {
        return true;  // too small for any text; the fill alone is the placeholder
    }
    TTF_Font* font = fonts_.fontFor(picture.caption, error);
    if (!font) {
        return false;
    }
    const SurfacePtr text = fitCaption(font, picture.caption, captionColour(picture), area);
    if (!text) {
        error = std::string("cannot render caption: ") + TTF_GetError();
        return false;
    }
    SDL_Rect where{area.x + (area.w - text->w) / 2, area.y + (area.h - text->h) / 2, text->w,
                   text->h};
    SDL_SetClipRect(target, &area);
    SDL_SetSurfaceBlendMode(text.get(), SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(text.get(), nullptr, target, &where);
    SDL_SetClipRect(target, nullptr);
    return true;
}

}  // namespace assetgen
