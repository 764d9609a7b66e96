/*
 * Opens a font file once per pixel size and keeps the face until the cache is destroyed, so
 * callers must not close it.
 */
#include "engine/font_cache.h"

#include "engine/log.h"
#include "text_rasterizer.h"

namespace engine {

FontCache::~FontCache() {
    for (auto& entry : fonts_)
        TextRasterizer::close(entry.second);
}

FontFace* FontCache::font(const std::string& file, int pixelSize) {
    const auto key = std::make_pair(file, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end())
        return it->second;
    std::string error;
    FontFace* opened = TextRasterizer::open(file, pixelSize, error);
    if (!opened) {
        log("FontCache: can not open the font %s at %d px : %s", file.c_str(), pixelSize,
            error.c_str());
        // Failures are not stored, so the next request tries the file again.
        return nullptr;
    }
    fonts_.emplace(key, opened);
    return opened;
}

}  // namespace engine
