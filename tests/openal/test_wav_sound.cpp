/*
 * Checks the WAV decoder against files assembled in memory. Small helpers write little-endian
 * numbers, four-character tags, format bodies and chunks, and `riff` wraps chunks into a complete
 * file. Good files must give back their format and sample bytes unchanged, a short data chunk is
 * cut to whole frames, and refused files must leave a reason in `error`.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "openal/wav_sound.h"

using engine::WavSound;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the lowest `bytes` bytes of the value, low byte first: 22050 is 0x5622, so with two bytes
// it becomes 0x22 0x56.
void put(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Takes exactly four characters, so shorter names need their padding, as in "fmt " with its
// trailing space.
void tag(Bytes& out, const char* text) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(text[i]));
}

// A PCM format chunk's body.
Bytes pcmFormat(int channels, int bits, std::uint32_t rate, int blockAlign = -1) {
    // The fields add up to 16 bytes: format code 1 for PCM, channels, rate, bytes per second,
    // block size and bits. A negative blockAlign means the matching value, for example 1 * 16 / 8
    // = 2; passing another makes a contradictory header.
    Bytes body;
    put(body, 1, 2);
    put(body, static_cast<std::uint32_t>(channels), 2);
    put(body, rate, 4);
    put(body, rate * static_cast<std::uint32_t>(channels * bits / 8), 4);
    put(body, static_cast<std::uint32_t>(blockAlign >= 0 ? blockAlign : channels * bits / 8), 2);
    put(body, static_cast<std::uint32_t>(bits), 2);
    return body;
}

// The same format in the extensible header (as OpenAL Soft's own writer makes it).
Bytes extensibleFormat(std::uint16_t subFormat) {
    Bytes body = pcmFormat(1, 16, 22050);
    // Replaces the format code 1 with 0xFFFE, low byte first, which marks the extensible header.
    body[0] = 0xFE;
    body[1] = 0xFF;
    put(body, 22, 2);         // extension size
    put(body, 16, 2);         // valid bits
    put(body, 4, 4);          // channel mask
    put(body, subFormat, 2);  // the GUID's first two bytes carry the format code
    // The fields so far take 26 bytes; the other 14 bytes of the GUID are filled with zeros to
    // reach the full 40.
    body.resize(40, 0);
    return body;
}

// `declared` lets a test announce a size other than the real one; its default ~0u means the body's
// own size. An odd body gets a pad byte that the size does not count.
void chunk(Bytes& out, const char* name, const Bytes& body, std::uint32_t declared = ~0u) {
    tag(out, name);
    put(out, declared != ~0u ? declared : static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2)
        out.push_back(0);
}

Bytes riff(const std::vector<std::pair<std::string, Bytes>>& chunks) {
    Bytes inner;
    for (const auto& [name, body] : chunks)
        chunk(inner, name.c_str(), body);
    Bytes out;
    tag(out, "RIFF");
    // The RIFF size covers the "WAVE" tag as well as the chunks: a 16-byte format and 8 data bytes
    // take 24 + 16 = 40 bytes with their headers, so 44 is written.
    put(out, static_cast<std::uint32_t>(inner.size() + 4), 4);
    tag(out, "WAVE");
    out.insert(out.end(), inner.begin(), inner.end());
    return out;
}

// Eight bytes make four mono frames of 16 bits or two stereo frames, which the tests below rely
// on.
const Bytes kSamples = {0x01, 0x00, 0xFF, 0x7F, 0x00, 0x80, 0x34, 0x12};

}  // namespace

TEST(WavSound, ReadsPcmSkippingOtherChunksWithTheirPadding) {
    // If the pad byte after the three-byte LIST body were not skipped, the "data" header would be
    // read one byte off and not be found.
    const Bytes file = riff({{"fmt ", pcmFormat(1, 16, 22050)},
                             {"LIST", Bytes{'a', 'b', 'c'}},  // odd size: one pad byte
                             {"data", kSamples}});
    std::string error;
    const auto sound = WavSound::decode(file.data(), file.size(), error);
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->channels, 1);
    EXPECT_EQ(sound->bitsPerSample, 16);
    EXPECT_EQ(sound->sampleRate, 22050);
    EXPECT_EQ(sound->samples, kSamples);
    EXPECT_EQ(sound->frameCount(), 4u);
}

TEST(WavSound, ReadsTheExtensibleHeaderOfPcm) {
    const Bytes file = riff({{"fmt ", extensibleFormat(1)}, {"data", kSamples}});
    std::string error;
    const auto sound = WavSound::decode(file.data(), file.size(), error);
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->samples, kSamples);
}

// A writer that stopped early: the samples that are there play, cut to whole frames.
TEST(WavSound, DataShorterThanDeclaredIsCutToWholeFrames) {
    Bytes file = riff({{"fmt ", pcmFormat(2, 16, 44100)}});
    // Announces 4096 bytes but supplies 6. A stereo 16-bit frame is 4 bytes, so one whole frame
    // stays and the last 2 bytes are dropped. The chunk is added after `riff` wrote its size, so
    // that size does not cover it either.
    chunk(file, "data", Bytes(kSamples.begin(), kSamples.begin() + 6), 4096);
    std::string error;
    const auto sound = WavSound::decode(file.data(), file.size(), error);
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->samples, Bytes(kSamples.begin(), kSamples.begin() + 4));
}

TEST(WavSound, RefusesWhatIsNoPlayablePcm) {
    // The format chunk announces 16 bytes while 10 follow, so reading it in full would run past
    // the end of the file.
    Bytes truncatedFormat = riff({});
    chunk(truncatedFormat, "fmt ", Bytes(10, 0), 16);
    // The format cases are otherwise consistent, so that a refusal comes from the named property:
    // 24-bit mono, for one, has its matching block size of 3. "Wrong block" declares 4 where
    // 16-bit mono needs 2.
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"empty", {}},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"no chunks", riff({})},
        {"data before format", riff({{"data", kSamples}, {"fmt ", pcmFormat(1, 16, 8000)}})},
        {"no data", riff({{"fmt ", pcmFormat(1, 16, 8000)}})},
        {"format past the end", truncatedFormat},
        {"short format", riff({{"fmt ", Bytes(14, 0)}, {"data", kSamples}})},
        {"float samples", riff({{"fmt ", extensibleFormat(3)}, {"data", kSamples}})},
        {"three channels", riff({{"fmt ", pcmFormat(3, 16, 8000)}, {"data", kSamples}})},
        {"24 bits", riff({{"fmt ", pcmFormat(1, 24, 8000)}, {"data", kSamples}})},
        {"rate 0", riff({{"fmt ", pcmFormat(1, 16, 0)}, {"data", kSamples}})},
        {"wrong block", riff({{"fmt ", pcmFormat(1, 16, 8000, 4)}, {"data", kSamples}})},
    };
    for (const auto& [name, file] : cases) {
        // A fresh string per case keeps an earlier message from hiding a refusal that gives no
        // reason.
        std::string error;
        EXPECT_FALSE(WavSound::decode(file.data(), file.size(), error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}
