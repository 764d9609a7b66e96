#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "asset_manifest.h"

namespace assetgen {

// Draws one SVG file into a PNG of exactly the manifest's size with librsvg and cairo.
// Stateless and free of shared data, so one instance per thread can run side by side.
class SvgRasterizer {
  public:
    // Writes `png` from `svg`. The SVG must declare the picture's own size (width and height
    // or viewBox): art drawn at another size would be stretched or letterboxed. When the
    // picture has a sign box, the SVG's element with the id "sign" must lie inside it. A
    // picture that comes out fully transparent is refused too.
    // Returns an empty string, or what is wrong, worded for the author of the SVG.
    std::string rasterize(const std::filesystem::path& svg, const PictureEntry& picture,
                          const std::filesystem::path& png) const;
};

}  // namespace assetgen
