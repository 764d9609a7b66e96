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
class Texture2D : public Ref {
  public:
    static Texture2D* createWithImage(Image image);
    ~Texture2D() override;

    int getPixelsWide() const { return image_.width; }
    int getPixelsHigh() const { return image_.height; }
    // Size in points (pixels divided by the content scale factor).
    Size getContentSize() const;
    const Image& getImage() const { return image_; }

    // The backend's handle; created lazily for the given backend.
    void* getBackendHandle(RenderBackend* backend);
    // Drops the backend's handle (graphics context lost); the next draw re-creates it.
    void invalidateBackendHandle();

  private:
    Image image_;
    RenderBackend* handleOwner_ = nullptr;
    void* handle_ = nullptr;
};

}  // namespace engine
