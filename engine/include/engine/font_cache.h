#pragma once

#include <map>
#include <string>
#include <utility>

namespace engine {

struct FontFace;  // the text rasteriser's font

// Fonts opened once per file and pixel size and kept open: labels are made and re-rendered
// all the time, and opening a font file (parsing its tables) costs far more than rendering
// a short text with it. Main thread only, like the labels using it.
class FontCache {
  public:
    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font of `file` at `pixelSize`, opened on first use; null (logged) when the file
    // cannot be opened, in which case a later call tries again.
    FontFace* font(const std::string& file, int pixelSize);
    std::size_t openCount() const { return fonts_.size(); }

  private:
    std::map<std::pair<std::string, int>, FontFace*> fonts_;
};

}  // namespace engine
