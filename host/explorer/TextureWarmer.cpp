/*
 * Walks the resource tree, following linked folders, and loads its .png files through the shared
 * texture cache, holding a reference to each texture it gets.
 */
#include "host/explorer/TextureWarmer.h"

#include <filesystem>

#include "engine/director.h"
#include "engine/texture_cache.h"

namespace host::explorer {

namespace fs = std::filesystem;

void TextureWarmer::warm(const std::string& resourceRoot) {
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    std::error_code ec;
    // Errors here go to ec: a missing root loads nothing, and a failed step ends the walk early.
    for (fs::recursive_directory_iterator
             it(resourceRoot, fs::directory_options::follow_directory_symlink, ec),
         end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".png")
            continue;
        const std::string key = fs::relative(it->path(), resourceRoot, ec).string();
        if (engine::Texture2D* texture = cache->addImage(key))
            held_.emplace_back(texture);
    }
}

}  // namespace host::explorer
