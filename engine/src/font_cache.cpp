/*
 * Opens fonts on first request and keeps them, keyed by file and pixel size, until the cache is
 * destroyed. The cache owns the handles, so callers must not close them.
 */
#include "engine/font_cache.h"

#include <SDL_ttf.h>

#include "engine/log.h"

namespace engine {

FontCache::~FontCache() {
    // Fonts outlive TTF_Quit only as dangling handles; nothing here quits the library.
    if (TTF_WasInit() > 0)
        for (auto& entry : fonts_)
            TTF_CloseFont(entry.second);
}

TTF_Font* FontCache::font(const std::string& file, int pixelSize) {
    const auto key = std::make_pair(file, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end())
        return it->second;
    if (TTF_WasInit() <= 0 && TTF_Init() != 0) {
        log("FontCache: TTF_Init failed : %s", TTF_GetError());
        return nullptr;
    }
    TTF_Font* opened = TTF_OpenFont(file.c_str(), pixelSize);
    // Failures are not remembered, so the next request for the same font tries to open it again.
    if (!opened) {
        log("FontCache: can not open the font %s at %d px : %s", file.c_str(), pixelSize,
            TTF_GetError());
        return nullptr;
    }
    fonts_.emplace(key, opened);
    return opened;
}

}  // namespace engine
