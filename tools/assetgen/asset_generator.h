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
};

struct GenerationReport {
    int written = 0;
    int upToDate = 0;
    std::string error;  // empty on success

    bool ok() const { return error.empty(); }
};

// Reads a manifest and writes its pictures (PNG) and sounds (WAV) under an output directory.
// The whole manifest is validated before anything is written, so a bad entry never leaves
// half a content folder behind.
class AssetGenerator {
  public:
    explicit AssetGenerator(GenerationOptions options = {}) : options_(std::move(options)) {}

    GenerationReport run(const std::string& manifestPath, const std::string& outputDir);

  private:
    std::filesystem::file_time_type staleBefore(const std::string& manifestPath) const;

    GenerationOptions options_;
};

}  // namespace assetgen
