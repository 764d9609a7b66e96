/*
 * Checks the generated sounds in two ways: as WAV files written by a full generator run, where the
 * header is read byte by byte, and as raw samples taken straight from the synthesizer. The sample
 * tests measure loudness by the peak and pitch by counting sign changes, so they need no stored
 * reference recordings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "asset_generator.h"
#include "asset_test_support.h"
#include "sound_synthesizer.h"

using assetgen::SoundEntry;
using assetgen::SoundKind;
using assettest::ScratchDir;

namespace {

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // WAV numbers are stored lowest byte first: the bytes 0x22 0x56 0 0 give 0x5622, which is
    // 22050. The top byte is made unsigned before the shift because 128 or more shifted by 24 does
    // not fit a signed int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::string tag(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::string(b.begin() + at, b.begin() + at + 4);
}

int peak(const std::vector<std::int16_t>& samples) {
    int loudest = 0;
    for (const std::int16_t s : samples) {
        // Taken as an int because the magnitude of -32768 does not fit 16 bits.
        loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    }
    return loudest;
}

// Zero counts as positive, so a wave going -1, 0, 1 gives one change and not two. The range runs
// from `from` up to but not including `to`, which must not exceed the number of samples.
int signChanges(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    int changes = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        changes += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
    }
    return changes;
}

SoundEntry sound(SoundKind kind, double seconds, double tone = 440.0, double tone2 = 440.0,
                 double volume = 0.5) {
    return SoundEntry{"s.wav", seconds, kind, tone, tone2, volume};
}

}  // namespace

TEST(AssetgenSound, WavHeaderAndLengthMatchTheManifest) {
    const struct {
        const char* kind;
        double seconds;
    } cases[] = {{"tone", 0.3}, {"chirp", 0.25}, {"noise", 1.0}, {"music", 2.0}, {"tone", 0.0001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.seconds));
        const ScratchDir dir;
        assettest::writeText(dir / "m.json",
                             std::string(R"({"sounds": [{"file": "sounds/s.wav", )") +
                                 R"("kind": ")" + c.kind + R"(", "seconds": )" +
                                 std::to_string(c.seconds) + "}]}");
        const auto report =
            assetgen::AssetGenerator().run((dir / "m.json").string(), (dir / "out").string());
        ASSERT_TRUE(report.ok()) << report.error;
        const auto bytes = assettest::readBytes(dir / "out/sounds/s.wav");
        // Stops the test here if the file is too short, since the checks below index into the 44
        // header bytes.
        ASSERT_GE(bytes.size(), 44u);
        const auto expectedSamples = static_cast<std::uint32_t>(std::lround(c.seconds * 22050));
        EXPECT_EQ(tag(bytes, 0), "RIFF");
        // The RIFF size leaves out the tag and the size field itself, which are 8 bytes.
        EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
        EXPECT_EQ(tag(bytes, 8), "WAVE");
        EXPECT_EQ(tag(bytes, 12), "fmt ");
        EXPECT_EQ(le32(bytes, 16), 16u);
        EXPECT_EQ(le16(bytes, 20), 1u);  // PCM
        EXPECT_EQ(le16(bytes, 22), 1u);  // mono
        EXPECT_EQ(le32(bytes, 24), 22050u);
        EXPECT_EQ(le32(bytes, 28), 44100u);  // bytes per second
        EXPECT_EQ(le16(bytes, 32), 2u);      // bytes per frame
        EXPECT_EQ(le16(bytes, 34), 16u);
        EXPECT_EQ(tag(bytes, 36), "data");
        // Mono samples of 16 bits take two bytes each.
        EXPECT_EQ(le32(bytes, 40), expectedSamples * 2);
        EXPECT_EQ(bytes.size(), 44u + expectedSamples * 2);
    }
}

TEST(AssetgenSound, VolumeScalesThePeak) {
    for (const SoundKind kind : {SoundKind::Tone, SoundKind::Chirp, SoundKind::Noise}) {
        const auto half = assetgen::synthesizeSound(sound(kind, 0.5, 440, 880, 0.5));
        // The allowance is 3 % of full scale, about 983 either way, so half volume must peak near
        // 16383.
        EXPECT_NEAR(peak(half), 0.5 * 32767, 0.03 * 32767) << static_cast<int>(kind);
        const auto full = assetgen::synthesizeSound(sound(kind, 0.5, 440, 880, 1.0));
        EXPECT_NEAR(peak(full), 32767, 0.03 * 32767) << static_cast<int>(kind);
        EXPECT_EQ(peak(assetgen::synthesizeSound(sound(kind, 0.5, 440, 880, 0.0))), 0);
    }
    const auto music = assetgen::synthesizeSound(sound(SoundKind::Music, 1.0, 262, 262, 1.0));
    EXPECT_GT(peak(music), 0);
    EXPECT_LT(peak(music), 32767 * 0.8);  // music is kept soft under the effects
}

TEST(AssetgenSound, ToneAndChirpHaveTheirFrequencies) {
    // A sine at f Hz changes sign 2f times a second.
    const auto tone = assetgen::synthesizeSound(sound(SoundKind::Tone, 1.0, 440));
    // The slack of 6 allows for what happens at the two ends of the sound.
    EXPECT_NEAR(signChanges(tone, 0, tone.size()), 880, 6);

    const auto chirp = assetgen::synthesizeSound(sound(SoundKind::Chirp, 1.0, 1000, 200));
    // The pitch glides, so only short stretches are measured. A tenth of this one-second sound at
    // a mean of 960 Hz gives 2 x 960 / 10 = 192 sign changes, and at a mean of 240 Hz it gives 48.
    const std::size_t tenth = chirp.size() / 10;
    const int start = signChanges(chirp, 0, tenth);
    const int end = signChanges(chirp, chirp.size() - tenth, chirp.size());
    EXPECT_NEAR(start, 2 * 960 / 10, 6);  // mean of 1000..920 Hz over the first tenth
    EXPECT_NEAR(end, 2 * 240 / 10, 6);    // mean of 280..200 Hz over the last tenth
}

TEST(AssetgenSound, EffectsFadeInAndOutAndMusicLoopsFromSilence) {
    for (const SoundKind kind :
         {SoundKind::Tone, SoundKind::Chirp, SoundKind::Noise, SoundKind::Music}) {
        const auto samples = assetgen::synthesizeSound(sound(kind, 1.0, 440, 880, 1.0));
        ASSERT_FALSE(samples.empty());
        // At full volume 200 is under 1 % of the range. Starting and ending this close to zero
        // avoids an audible click, and for music a jump where the end meets the start.
        EXPECT_LT(std::abs(samples.front()), 200) << static_cast<int>(kind);
        EXPECT_LT(std::abs(samples.back()), 200) << static_cast<int>(kind);
    }
}

TEST(AssetgenSound, NoiseIsTheSameOnEveryRun) {
    const auto first = assetgen::synthesizeSound(sound(SoundKind::Noise, 0.2));
    const auto second = assetgen::synthesizeSound(sound(SoundKind::Noise, 0.2));
    EXPECT_EQ(first, second);
    const auto [low, high] = std::minmax_element(first.begin(), first.end());
    // Two silent results would be equal too, so this also asks for real swings both ways. At the
    // helper's default volume of 0.5 full swing is about 16383, and 8000 is roughly half of that.
    EXPECT_LT(*low, -8000);
    EXPECT_GT(*high, 8000);
}
