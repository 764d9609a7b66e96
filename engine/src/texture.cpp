#include "engine/texture.h"

#include <png.h>
#include <sys/mman.h>
#if EMBERVALE_WITH_SDL
#include <SDL.h>
#include <SDL_image.h>
#endif

#include <cstdio>
#include <cstring>
#include <new>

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
#endif

bool refuseOverCap(const std::string& fullPath, long long width, long long height) {
    if (Image::withinSizeCap(width, height))
        return false;
    log("Image: %s is %lld x %lld, larger than the %d x %d a picture may be: not decoded",
        fullPath.c_str(), width, height, Image::kMaxSide, Image::kMaxSide);
    return true;
}

enum class PngRead { NotPng, Refused, Read };

#if EMBERVALE_WITH_SDL
// A JPEG file's size from its frame header (the first SOF marker), read before SDL_image
// allocates anything; false when the file is no JPEG or its header cannot be found.
bool readJpegSize(const std::string& fullPath, long long& width, long long& height) {
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (!file)
        return false;
    auto byte = [file] { return std::fgetc(file); };
    bool found = false;
    if (byte() == 0xFF && byte() == 0xD8) {
        for (;;) {
            int marker = byte();
            if (marker != 0xFF)
                break;
            while (marker == 0xFF)
                marker = byte();
            if (marker == EOF || marker == 0xD9 || marker == 0xDA)
                break;
            const int high = byte();
            const int low = byte();
            if (high == EOF || low == EOF)
                break;
            const long length = (high << 8) | low;
            const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                               marker != 0xC8 && marker != 0xCC;
            if (frame) {
                const int precision = byte();
                const int h1 = byte(), h2 = byte(), w1 = byte(), w2 = byte();
                if (precision == EOF || h1 == EOF || h2 == EOF || w1 == EOF || w2 == EOF)
                    break;
                height = (h1 << 8) | h2;
                width = (w1 << 8) | w2;
                found = true;
                break;
            }
            if (length < 2 || std::fseek(file, length - 2, SEEK_CUR) != 0)
                break;
        }
    }
    std::fclose(file);
    return found;
}
#endif

bool hasPngSignature(const std::string& fullPath) {
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (!file)
        return false;
    png_byte signature[8] = {};
    const bool read = std::fread(signature, 1, sizeof signature, file) == sizeof signature;
    std::fclose(file);
    return read && png_sig_cmp(signature, 0, sizeof signature) == 0;
}

// Opens a PNG file's header with libpng. NotPng for a file of another format (the caller then
// tries SDL_image); Refused for a PNG that libpng cannot read or that is over the cap: it is
// given to no other decoder (SDL_image's PNG reader would spin for minutes skipping a chunk
// that announces gigabytes in a short file).
PngRead beginPng(const std::string& fullPath, png_image& png) {
    if (!hasPngSignature(fullPath))
        return PngRead::NotPng;
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, fullPath.c_str())) {
        log("Image: %s is not a readable PNG: %s", fullPath.c_str(), png.message);
        png_image_free(&png);
        return PngRead::Refused;
    }
    if (refuseOverCap(fullPath, png.width, png.height)) {
        png_image_free(&png);
        return PngRead::Refused;
    }
    return PngRead::Read;
}

// Decodes a PNG file straight into the image's own buffer, with no intermediate surface.
PngRead loadPng(const std::string& fullPath, Image& image) {
    png_image png{};
    if (const PngRead begun = beginPng(fullPath, png); begun != PngRead::Read)
        return begun;
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        log("Image: %s is not a readable PNG: %s", fullPath.c_str(), png.message);
        png_image_free(&png);
        image = Image();
        return PngRead::Refused;
    }
    return PngRead::Read;
}

// The size a PNG file's header gives (none over the cap).
PngRead readPngSize(const std::string& fullPath, Image& image) {
    png_image png{};
    const PngRead begun = beginPng(fullPath, png);
    if (begun == PngRead::Read) {
        image.width = static_cast<int>(png.width);
        image.height = static_cast<int>(png.height);
        png_image_free(&png);
    }
    return begun;
}

}  // namespace

void* allocatePictureBlock(std::size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    return block;
}

void freePictureBlock(void* block, std::size_t bytes) {
    munmap(block, bytes);
}

Image Image::loadSizeOnly(const std::string& fullPath) {
    if (Image image; readPngSize(fullPath, image) != PngRead::NotPng)
        return image;
    Image image = load(fullPath);
    PixelBytes().swap(image.rgba);
    return image;
}

Image Image::load(const std::string& fullPath) {
    Image png;
    const PngRead read = loadPng(fullPath, png);
    if (read == PngRead::Read)
        return png;
    if (read == PngRead::Refused)
        return {};
#if EMBERVALE_WITH_SDL
    // JPEG through SDL_image, its size checked from its header first. No other format is
    // decoded: the game's pictures are PNG and JPEG, and other decoders of SDL_image allocate
    // whatever size a damaged file announces before anything can check it.
    long long width = 0;
    long long height = 0;
    if (!readJpegSize(fullPath, width, height)) {
        log("Image: %s is neither a PNG nor a JPEG: not decoded", fullPath.c_str());
        return {};
    }
    if (width <= 0 || height <= 0 || refuseOverCap(fullPath, width, height))
        return {};
    SDL_Surface* decoded = IMG_Load(fullPath.c_str());
    if (!decoded)
        return {};
    if (refuseOverCap(fullPath, decoded->w, decoded->h)) {
        SDL_FreeSurface(decoded);
        return {};
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba)
        return {};
    Image image = copyRgbaSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
#else
    // The phone's library reads PNG only: every picture of the game is one.
    return {};
#endif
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
