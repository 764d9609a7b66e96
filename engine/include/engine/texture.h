#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class RenderBackend;

// Large blocks (pictures) are mapped from the system and given back to it when freed. Through
// malloc they would land in the arena of the loader thread that decoded them, and a freed
// picture could only be reused by that thread: with a loader per core, memory released by a
// game that keeps few pictures decoded would stay with the process.
void* allocatePictureBlock(std::size_t bytes);
void freePictureBlock(void* block, std::size_t bytes);
constexpr std::size_t kPictureBlockThreshold = std::size_t{1} << 18;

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
    T* allocate(std::size_t n) {
        if (n * sizeof(T) < kPictureBlockThreshold)
            return std::allocator<T>::allocate(n);
        return static_cast<T*>(allocatePictureBlock(n * sizeof(T)));
    }
    void deallocate(T* block, std::size_t n) {
        if (n * sizeof(T) < kPictureBlockThreshold)
            std::allocator<T>::deallocate(block, n);
        else
            freePictureBlock(block, n * sizeof(T));
    }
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
    // The largest picture read from a file, per side: larger than any the game ships, and
    // checked from the header before anything is decoded, so a hostile file (a few bytes that
    // announce 30000 x 30000) cannot make a picture take gigabytes. 4096 x 4096 RGBA is 64 MiB.
    static constexpr int kMaxSide = 4096;
    // Whether a picture of that size may be decoded.
    static bool withinSizeCap(long long width, long long height) {
        return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
    }

    int width = 0;
    int height = 0;
    PixelBytes rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // Decodes a PNG (straight into `rgba`), or on the desktop a JPEG or other file SDL_image
    // reads (the phone's library reads PNG only); empty on failure (logged by the caller) and
    // for a picture over the size cap (logged here; a PNG is refused from its header, other
    // formats after decoding). A file that starts as a PNG is read by libpng alone. Safe to
    // call from several threads at once.
    static Image load(const std::string& fullPath);
    // The picture's size without its pixels, for hosts whose renderer never reads them. A PNG
    // is read only up to its header (so a file damaged further on still gives its size); other
    // formats are decoded in full and their pixels dropped. Empty on failure and over the cap.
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
