/*
 * Decodes a WAV file held in memory into raw PCM samples with their format. decode() walks the
 * RIFF chunks in file order, skipping those it does not need, and stops at the first data chunk.
 * The format chunk has to come before the data, because readFormat() supplies the frame size to
 * which the samples are cut. Failures return nothing and put the reason in the error string.
 */
#include "wav_sound.h"

#include <cstring>

namespace engine {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kPcmFormatSize = 16;
constexpr std::size_t kExtensibleFormatSize = 40;
// Upper bound for a rate: anything above is a damaged header, not a sound.
constexpr std::uint32_t kMaxSampleRate = 384000;

std::uint32_t readLittleEndian(const std::uint8_t* at, int bytes) {
    std::uint32_t value = 0;
    // Starts at the last byte, which is the most significant: 44 AC 00 00 in hex gives 0xAC44, or
    // 44100. At most 4 bytes fit the result.
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

// The array type accepts only four-character literals, and the closing zero is not compared.
bool hasTag(const std::uint8_t* at, const char (&tag)[5]) {
    return std::memcmp(at, tag, 4) == 0;
}

// The format chunk: PCM, or the extensible header whose sub-format is PCM.
bool readFormat(const std::uint8_t* chunk, std::size_t size, WavSound& sound, std::string& error) {
    // The caller has already checked that size bytes are there, so these minimum sizes are enough
    // to cover the fixed offsets read below.
    if (size < kPcmFormatSize) {
        error = "format chunk too short";
        return false;
    }
    std::uint16_t format = static_cast<std::uint16_t>(readLittleEndian(chunk, 2));
    if (format == kFormatExtensible) {
        if (size < kExtensibleFormatSize) {
            error = "extensible format chunk too short";
            return false;
        }
        // The sub-format GUID starts with the format code.
        format = static_cast<std::uint16_t>(readLittleEndian(chunk + 24, 2));
    }
    if (format != kFormatPcm) {
        error = "not PCM (format " + std::to_string(format) + ")";
        return false;
    }
    sound.channels = static_cast<int>(readLittleEndian(chunk + 2, 2));
    const std::uint32_t rate = readLittleEndian(chunk + 4, 4);
    const auto blockAlign = static_cast<int>(readLittleEndian(chunk + 12, 2));
    sound.bitsPerSample = static_cast<int>(readLittleEndian(chunk + 14, 2));
    if (sound.channels != 1 && sound.channels != 2) {
        error = std::to_string(sound.channels) + " channels (1 or 2 are played)";
        return false;
    }
    if (sound.bitsPerSample != 8 && sound.bitsPerSample != 16) {
        error = std::to_string(sound.bitsPerSample) + " bits per sample (8 or 16 are played)";
        return false;
    }
    // Stereo at 16 bits must give 2 * 16 / 8 = 4 bytes per frame.
    if (blockAlign != sound.channels * sound.bitsPerSample / 8) {
        error = "block alignment " + std::to_string(blockAlign) + " does not fit the format";
        return false;
    }
    if (rate == 0 || rate > kMaxSampleRate) {
        error = "sample rate " + std::to_string(rate);
        return false;
    }
    // The limit above also keeps the rate well inside the range of int.
    sound.sampleRate = static_cast<int>(rate);
    return true;
}

}  // namespace

std::size_t WavSound::frameCount() const {
    const int frameBytes = channels * bitsPerSample / 8;
    // Guards the division for a sound whose format gives frames of zero bytes.
    return frameBytes > 0 ? samples.size() / static_cast<std::size_t>(frameBytes) : 0;
}

std::optional<WavSound> WavSound::decode(const std::uint8_t* bytes, std::size_t size,
                                         std::string& error) {
    // The first 12 bytes are the RIFF tag, a size and the WAVE tag. The size is not looked at; the
    // length of the buffer bounds the walk.
    if (!bytes || size < 12 || !hasTag(bytes, "RIFF") || !hasTag(bytes + 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    WavSound sound;
    bool haveFormat = false;
    bool haveData = false;
    std::size_t at = 12;
    // at never passes size, so this unsigned subtraction cannot wrap; the checks before each
    // advance keep it so.
    while (size - at >= kChunkHeader) {
        const std::uint8_t* header = bytes + at;
        const std::size_t chunkSize = readLittleEndian(header + 4, 4);
        const std::size_t available = size - at - kChunkHeader;
        const std::uint8_t* body = header + kChunkHeader;
        if (hasTag(header, "fmt ")) {
            if (chunkSize > available) {
                error = "format chunk runs past the end of the file";
                return std::nullopt;
            }
            // A refused format may leave sound partly filled, but it is dropped with the return.
            if (!readFormat(body, chunkSize, sound, error))
                return std::nullopt;
            haveFormat = true;
        } else if (hasTag(header, "data")) {
            if (!haveFormat) {
                error = "data before the format chunk";
                return std::nullopt;
            }
            // A writer that stopped early leaves a data size larger than the file; the
            // samples that are there still play, cut to whole frames.
            const std::size_t frameBytes =
                static_cast<std::size_t>(sound.channels * sound.bitsPerSample / 8);
            std::size_t length = chunkSize < available ? chunkSize : available;
            // With 4-byte frames, a declared size of 1000 and 403 bytes present, 400 are kept,
            // which is 100 frames. readFormat() has ensured that frameBytes is at least 1.
            length -= length % frameBytes;
            sound.samples.assign(body, body + length);
            haveData = true;
            break;
        }
        // A skipped chunk that runs past the end only ends the walk; the check after the loop then
        // reports which chunk was not found.
        if (chunkSize > available)
            break;
        // Chunks are padded to an even size.
        const std::size_t padded = chunkSize + (chunkSize & 1u);
        // A 5-byte chunk takes up 6, so one at the very end without its padding byte stops the
        // walk here.
        if (padded > available)
            break;
        at += kChunkHeader + padded;
    }
    if (!haveFormat || !haveData) {
        error = haveFormat ? "no data chunk" : "no format chunk";
        return std::nullopt;
    }
    return sound;
}

}  // namespace engine
