#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class RenderBackend;

// Allocates like std::allocator but leaves bytes made by resize() uninitialised: a decoder
// writes every one of them, so zero-filling a picture first would be wasted work.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};
using PixelBytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

// Decoded RGBA pixels (8 bits per channel, rows top to bottom, no padding). An image may hold
// its size alone, with no pixels (see loadSizeOnly); everything that reads `rgba` allows for it.
struct Image {
    int width = 0;
    int height = 0;
    PixelBytes rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // Decodes a PNG (straight into `rgba`), or on the desktop a JPEG or other file SDL_image
    // reads (the phone's library reads PNG only); empty on
    // failure (logged by the caller). Safe to call from several threads at once.
    static Image load(const std::string& fullPath);
    // The picture's size without its pixels, for hosts whose renderer never reads them. A PNG
    // is read only up to its header (so a file damaged further on still gives its size); other
    // formats are decoded in full and their pixels dropped. Empty on failure.
    static Image loadSizeOnly(const std::string& fullPath);
};

// A picture in memory. The backend object that draws it is created on first draw and
// re-created after the graphics context was lost.
//
// A picture read from a file keeps its pixels only until a backend has taken them (the backend
// keeps its own copy); should a backend need them again, they are read from the file again.
// Pictures made in memory (rendered text) keep theirs.
class Texture2D : public Ref {
  public:
    // `sourcePath`: the file the pixels came from, or empty for pixels made in memory.
    static Texture2D* createWithImage(Image image, std::string sourcePath = {});
    ~Texture2D() override;

    int getPixelsWide() const { return image_.width; }
    int getPixelsHigh() const { return image_.height; }
    // Size in points (pixels divided by the content scale factor).
    Size getContentSize() const;
    // The size always; the pixels only while no backend holds them (see above).
    const Image& getImage() const { return image_; }
    const std::string& getSourcePath() const { return sourcePath_; }

    // The backend's handle; created lazily for the given backend.
    void* getBackendHandle(RenderBackend* backend);
    // Drops the backend's handle (graphics context lost); the next draw re-creates it.
    void invalidateBackendHandle();

  private:
    // Reads the pixels from the source file again; false (logged) when that fails or the file
    // now holds a picture of another size.
    bool restorePixels();

    Image image_;
    std::string sourcePath_;
    RenderBackend* handleOwner_ = nullptr;
    void* handle_ = nullptr;
};

}  // namespace engine
