#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class RenderBackend;

// Decoded RGBA pixels (8 bits per channel, rows top to bottom, no padding).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // Decodes a PNG, JPEG or other file SDL_image reads; empty on failure (logged by caller).
    static Image load(const std::string& fullPath);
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
