#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "asset_manifest.h"

namespace assetgen {

struct GenerationOptions {
    // Regenerate every file even when it is newer than the manifest.
    bool force = false;
    // When the generator itself was last built: output older than this is stale too, so a
    // changed generator redraws everything without touching the manifest.
    std::optional<std::filesystem::file_time_type> generatorTime;
    // Where the SVG sources are; empty: the "art" folder beside the manifest.
    std::filesystem::path artDir;
    // How many pictures are drawn at once; 0: one per hardware thread.
    unsigned threads = 0;
};

struct GenerationReport {
    int written = 0;
    int upToDate = 0;
    std::string error;  // empty on success; one line per problem

    bool ok() const { return error.empty(); }
};

// Reads a manifest and writes its pictures (PNG, drawn from the SVG sources of the art folder)
// and sounds (WAV) under an output directory. The whole manifest, and that every picture has
// its SVG and every SVG its picture, is validated before anything is written, so a bad entry
// never leaves half a content folder behind.
//
// The art folder mirrors the pictures: "normal/bed.png" is drawn from "ART/normal/bed.svg".
// SVG files in a folder named "shared" are symbols the pictures <use>; they are no pictures
// themselves, and a change to one of them redraws every picture.
class AssetGenerator {
  public:
    explicit AssetGenerator(GenerationOptions options = {}) : options_(std::move(options)) {}

    GenerationReport run(const std::string& manifestPath, const std::string& outputDir);
    // Draws the one picture `file` of the manifest ("normal/bed.png"), and its Chinese drawing
    // when its art has one, into the output directory, stale or not: the step `run` takes for
    // that picture, for a content author's edit of its SVG.
    GenerationReport drawPicture(const std::string& manifestPath, const std::string& file,
                                 const std::string& outputDir);

  private:
    // The SVG sources: the option's folder, else "art" beside the manifest.
    std::filesystem::path artDirFor(const std::string& manifestPath) const;
    std::filesystem::file_time_type staleBefore(const std::string& manifestPath,
                                                const std::filesystem::path& artDir) const;

    GenerationOptions options_;
};

}  // namespace assetgen
