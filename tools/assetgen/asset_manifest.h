#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "colour.h"

namespace assetgen {

enum class PictureShape { Rect, Ellipse, Frame };

enum class SoundKind { Tone, Chirp, Noise, Music };

struct PictureSpec {
    std::string file;  // relative to the output directory
    int width = 0;
    int height = 0;
    Rgba color;
    std::string caption;
    std::optional<Rgba> textColor;  // unset: black or white, whichever reads on `color`
    std::optional<Rgba> border;
    PictureShape shape = PictureShape::Rect;
};

struct SoundSpec {
    std::string file;  // relative to the output directory
    double seconds = 0.0;
    SoundKind kind = SoundKind::Tone;
    double tone = 440.0;
    double tone2 = 440.0;
    double volume = 0.5;
};

struct AssetManifest {
    std::vector<PictureSpec> pictures;
    std::vector<SoundSpec> sounds;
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
