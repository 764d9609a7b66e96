#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Linear PCM samples as a RIFF/WAVE file holds them: interleaved frames, 8-bit unsigned or
// 16-bit signed little-endian, one or two channels.
struct WavSound {
    int channels = 0;
    int bitsPerSample = 0;
    int sampleRate = 0;
    std::vector<std::uint8_t> samples;

    std::size_t frameCount() const;
    // Reads a whole RIFF/WAVE file. Chunks other than "fmt " and "data" are skipped; every
    // size is checked against the bytes that are really there. Nothing (with the reason in
    // `error`) for a file that is not PCM WAVE of a kind the sound device takes.
    static std::optional<WavSound> decode(const std::uint8_t* bytes, std::size_t size,
                                          std::string& error);
};

}  // namespace engine
