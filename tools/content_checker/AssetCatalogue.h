#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/geometry.h"

namespace content_checker {

// The pictures and sounds a content tree offers, by plain resource name ("bed.png",
// "bus.wav"). An assembled tree offers its files under "normal/" and "sounds/", with picture
// sizes read from the PNG headers; the source tree offers what its manifest will generate.
class AssetCatalogue {
  public:
    // Reads "manifest.json" in `root` when there is one (the source tree), otherwise the files.
    // Returns false with `error` set when neither can be read.
    bool load(const std::string& root, std::string& error);
    bool fromManifest() const { return fromManifest_; }

    bool hasPicture(const std::string& name) const;
    bool hasSound(const std::string& name) const;
    // The picture's size in points, or nothing when it is missing or its header is unreadable.
    std::optional<engine::Size> pictureSize(const std::string& name) const;

    // Where the picture shows a sign, in its own pixels from the top left; only a manifest
    // says so.
    std::optional<engine::Rect> signBox(const std::string& name) const;
    // The row (from the top) where a room's background shows the wall meeting the floor, and
    // whether a picture shows something standing on a floor; only a manifest says so.
    std::optional<float> floorRow(const std::string& name) const;
    bool stands(const std::string& name) const { return standing_.count(name) > 0; }

    // Every picture by name, with its size when it is known.
    const std::map<std::string, std::optional<engine::Size>>& pictures() const { return pictures_; }
    // Where a picture of the assembled tree lies.
    static std::string picturePath(const std::string& root, const std::string& name);

    // Width and height from the IHDR chunk of a PNG file; nothing unless it is a PNG.
    static std::optional<engine::Size> readPngSize(const std::string& path);

  private:
    bool loadManifest(const std::string& path, std::string& error);
    void loadFiles(const std::string& root);

    bool fromManifest_ = false;
    // A picture without a readable size is still present.
    std::map<std::string, std::optional<engine::Size>> pictures_;
    std::set<std::string> sounds_;
    std::map<std::string, engine::Rect> signs_;
    std::map<std::string, float> floors_;
    std::set<std::string> standing_;
};

}  // namespace content_checker
