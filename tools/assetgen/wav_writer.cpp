/*
 * Builds a complete WAV file in memory: encodeWav writes the header fields in file order and then
 * the samples, using putTag for chunk names and putLittleEndian for numbers. Nothing is patched
 * afterwards, so the data size is computed before the first byte goes out.
 */
#include "wav_writer.h"

namespace assetgen {

namespace {

// WAV fields are little-endian whatever the host's byte order, so bytes are written one by one.
void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xffu));
    }
}

// A reference to a five-char array admits a four-letter literal with its terminator, which is not
// written.
void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

}  // namespace

std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples, int sampleRate) {
    constexpr std::uint32_t kChannels = 1;
    constexpr std::uint32_t kBitsPerSample = 16;
    constexpr std::uint32_t kBlockAlign = kChannels * kBitsPerSample / 8;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBlockAlign);

    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // Counts the bytes after this field: 100 samples give 200 data bytes, so 236 here.
    putLittleEndian(out, 36 + dataBytes, 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLittleEndian(out, 16, 4);  // size of the PCM format chunk
    putLittleEndian(out, 1, 2);   // PCM
    putLittleEndian(out, kChannels, 2);
    putLittleEndian(out, static_cast<std::uint32_t>(sampleRate), 4);
    putLittleEndian(out, static_cast<std::uint32_t>(sampleRate) * kBlockAlign, 4);
    putLittleEndian(out, kBlockAlign, 2);
    putLittleEndian(out, kBitsPerSample, 2);
    putTag(out, "data");
    putLittleEndian(out, dataBytes, 4);
    for (const std::int16_t sample : samples) {
        // The cast keeps the two's complement bits: -2 becomes 0xfffe.
        putLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}

}  // namespace assetgen
