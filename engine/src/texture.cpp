#include "engine/texture.h"

#include <png.h>
#if EMBERVALE_WITH_SDL
#include <SDL.h>
#include <SDL_image.h>
#endif

#include <cstring>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/render_backend.h"

namespace engine {

namespace {

#if EMBERVALE_WITH_SDL
// Copies a surface that is already RGBA32 into tightly packed rows (surfaces may pad rows).
Image copyRgbaSurface(SDL_Surface* rgba) {
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    image.rgba.resize(rowBytes * static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba);
    const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int row = 0; row < rgba->h; ++row) {
        std::memcpy(image.rgba.data() + rowBytes * static_cast<std::size_t>(row),
                    source + static_cast<std::size_t>(row) * static_cast<std::size_t>(rgba->pitch),
                    rowBytes);
    }
    SDL_UnlockSurface(rgba);
    return image;
}

// Other formats (JPEG, ...) through SDL_image; empty when it cannot read the file either.
Image loadOtherFormat(const std::string& fullPath) {
    SDL_Surface* decoded = IMG_Load(fullPath.c_str());
    if (!decoded)
        return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba)
        return {};
    Image image = copyRgbaSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}
#else
// The phone's library reads PNG only: every picture of the game is one.
Image loadOtherFormat(const std::string&) {
    return {};
}
#endif

// Decodes a PNG file straight into the image's own buffer, with no intermediate surface.
// False when the file is not a PNG libpng can read (the caller then tries SDL_image).
bool loadPng(const std::string& fullPath, Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, fullPath.c_str()))
        return false;
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        image = Image();
        return false;
    }
    return true;
}

// The size a PNG file's header gives; false when the file is not a PNG libpng can read.
bool readPngSize(const std::string& fullPath, Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, fullPath.c_str()))
        return false;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    png_image_free(&png);
    return true;
}

}  // namespace

Image Image::loadSizeOnly(const std::string& fullPath) {
    if (Image image; readPngSize(fullPath, image))
        return image;
    Image image = load(fullPath);
    PixelBytes().swap(image.rgba);
    return image;
}

Image Image::load(const std::string& fullPath) {
    if (Image image; loadPng(fullPath, image))
        return image;
    return loadOtherFormat(fullPath);
}

Texture2D* Texture2D::createWithImage(Image image, std::string sourcePath) {
    auto* texture = new Texture2D();
    texture->image_ = std::move(image);
    texture->sourcePath_ = std::move(sourcePath);
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    invalidateBackendHandle();
}

Size Texture2D::getContentSize() const {
    const float scale = Director::getInstance()->getContentScaleFactor();
    const float divisor = scale > 0.f ? scale : 1.f;
    return {static_cast<float>(image_.width) / divisor,
            static_cast<float>(image_.height) / divisor};
}

void* Texture2D::getBackendHandle(RenderBackend* backend) {
    if (!backend)
        return nullptr;
    if (handleOwner_ != backend) {
        invalidateBackendHandle();
        handleOwner_ = backend;
        if (image_.rgba.empty() && !restorePixels())
            return nullptr;
        handle_ = backend->createTextureHandle(image_);
        // The backend holds the picture now; the file holds it too.
        if (handle_ && !sourcePath_.empty())
            PixelBytes().swap(image_.rgba);
    }
    return handle_;
}

bool Texture2D::restorePixels() {
    if (sourcePath_.empty())
        return false;
    Image again = Image::load(sourcePath_);
    if (again.width != image_.width || again.height != image_.height) {
        log("Texture2D: can not read the picture %s again (%d x %d, was %d x %d)",
            sourcePath_.c_str(), again.width, again.height, image_.width, image_.height);
        return false;
    }
    image_ = std::move(again);
    return true;
}

void Texture2D::invalidateBackendHandle() {
    // Only the director's current backend is known to be alive; a replaced backend already
    // freed its textures together with its renderer, so its handles are simply forgotten.
    if (handle_ && handleOwner_ && handleOwner_ == Director::getInstance()->getBackend()) {
        handleOwner_->destroyTextureHandle(handle_);
    }
    handle_ = nullptr;
    handleOwner_ = nullptr;
}

}  // namespace engine
