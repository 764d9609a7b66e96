#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// The bytes of a canonical 44-byte-header RIFF/WAVE file: PCM, 16-bit, mono.
std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples, int sampleRate);

}  // namespace assetgen
