#pragma once

#include <cstdint>
#include <vector>

#include "asset_manifest.h"

namespace assetgen {

// Renders a placeholder sound as mono 16-bit samples at `sampleRate`. The output is the same
// on every run (noise uses a fixed seed), so rebuilt content does not churn.
std::vector<std::int16_t> synthesizeSound(const SoundEntry& sound, int sampleRate = kSampleRate);

}  // namespace assetgen
