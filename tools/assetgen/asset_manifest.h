#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

enum class SoundKind { Tone, Chirp, Noise, Music };

// A box in a picture's own pixels, origin at the top left.
struct PixelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(const PixelBox& other) const {
        return other.x >= x && other.y >= y && other.x + other.width <= x + width &&
               other.y + other.height <= y + height;
    }
    bool operator==(const PixelBox&) const = default;
};

// One picture: drawn from the SVG of the same name in the art folder (the ".png" of `file`
// becoming ".svg") at exactly width x height pixels.
struct PictureEntry {
    std::string file;  // relative to the output directory
    int width = 0;
    int height = 0;
    // Where the picture shows a sign (a room's name board): the art's element with the id
    // "sign" must lie inside it, and the content checker keeps boards and props off it.
    std::optional<PixelBox> sign;
};

struct SoundEntry {
    std::string file;  // relative to the output directory
    double seconds = 0.0;
    SoundKind kind = SoundKind::Tone;
    double tone = 440.0;
    double tone2 = 440.0;
    double volume = 0.5;
};

struct AssetManifest {
    std::vector<PictureEntry> pictures;
    std::vector<SoundEntry> sounds;
};

// Either a complete, validated manifest or the first problem found, worded for the person
// editing the manifest ("NAME: entry N (file): what is wrong").
struct ManifestOutcome {
    std::optional<AssetManifest> manifest;
    std::string error;
};

inline constexpr int kMaxPictureSide = 4096;
inline constexpr double kMaxSoundSeconds = 600.0;
inline constexpr int kSampleRate = 22050;

// `name` is how the manifest is referred to in error messages (usually its path).
ManifestOutcome parseManifest(std::string_view jsonText, const std::string& name);
ManifestOutcome loadManifest(const std::string& path);

// Whether `file` names a file strictly inside the output directory: relative, non-empty,
// no ".." component and not a directory name.
bool isSafeRelativePath(std::string_view file);

}  // namespace assetgen
