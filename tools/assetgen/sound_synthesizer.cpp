/*
 * Fills a buffer of doubles with one waveform picked by the sound's kind, then scales, fades and
 * quantises it to 16-bit samples. The render functions work at a nominal level within -1 to 1 and
 * leave volume to synthesizeSound, while toSample comes last and limits whatever the scaling
 * produced. They take their length from the buffer, so it must be sized before they run.
 */
#include "sound_synthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace assetgen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kEdgeFadeSeconds = 0.005;
constexpr double kMusicNoteSeconds = 0.25;
constexpr double kMusicSoftness = 0.6;
// Root, major third, fifth and octave: a plain arpeggio that loops without sounding odd.
constexpr double kArpeggio[] = {1.0, 1.259921, 1.498307, 2.0};

// The clamp comes before the conversion, since a product beyond 16 bits would not survive the
// cast. Full scale is symmetric: 1.0 gives 32767 and -1.0 gives -32767.
std::int16_t toSample(double value) {
    const double clamped = std::clamp(value, -1.0, 1.0);
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0));
}

// Short linear fades at both ends so a sound starts and stops without a click.
double edgeFade(std::size_t index, std::size_t count, int sampleRate) {
    // Capping the fade at a quarter of the sound keeps the two fades from overlapping: 400 samples
    // at 44100 Hz fade over 100, not 220.5.
    const double fadeSamples =
        std::min(kEdgeFadeSeconds * sampleRate, static_cast<double>(count) / 4.0);
    if (fadeSamples < 1.0) {
        return 1.0;
    }
    const double fromStart = static_cast<double>(index);
    const double fromEnd = static_cast<double>(count - 1 - index);
    return std::min({1.0, fromStart / fadeSamples, fromEnd / fadeSamples});
}

void renderSweep(std::vector<double>& out, double from, double to, int sampleRate) {
    double phase = 0.0;
    // Counting to the last index makes the final sample reach `to`; a single sample divides by 1
    // instead of 0.
    const double span = out.size() > 1 ? static_cast<double>(out.size() - 1) : 1.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double frequency = from + (to - from) * (static_cast<double>(i) / span);
        out[i] = std::sin(phase);
        // Adding up the phase keeps the wave continuous while the frequency moves, and wrapping it
        // at a full turn keeps the number small enough to stay precise.
        phase = std::fmod(phase + kTwoPi * frequency / sampleRate, kTwoPi);
    }
}

void renderNoise(std::vector<double>& out) {
    std::minstd_rand generator(0x5eed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (double& value : out) {
        value = uniform(generator);
    }
}

// Notes tile the sound exactly and each one decays to silence, so the end meets the start
// when the sound is looped.
void renderMusic(std::vector<double>& out, double root, int sampleRate) {
    // Rounding to whole notes stretches or shrinks them to fit: 1.1 seconds is 4.4 notes, so it
    // gets 4 notes of 0.275 seconds.
    const std::size_t notes =
        std::max<std::size_t>(1, std::lround(out.size() / (kMusicNoteSeconds * sampleRate)));
    const std::size_t attack = static_cast<std::size_t>(0.01 * sampleRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t note = i * notes / out.size();
        const std::size_t start = note * out.size() / notes;
        const std::size_t length = (note + 1) * out.size() / notes - start;
        const std::size_t offset = i - start;
        const double frequency =
            std::min(root * kArpeggio[note % std::size(kArpeggio)], sampleRate / 2.0);
        const double rise = attack > 0 ? std::min(1.0, static_cast<double>(offset) / attack) : 1.0;
        // The +1 brings the envelope to zero on the note's last sample; squaring it below makes
        // the decay steeper at first.
        const double fall = 1.0 - static_cast<double>(offset + 1) / static_cast<double>(length);
        const double t = static_cast<double>(offset) / sampleRate;
        out[i] = kMusicSoftness * rise * fall * fall * std::sin(kTwoPi * frequency * t);
    }
}

}  // namespace

std::vector<std::int16_t> synthesizeSound(const SoundEntry& sound, int sampleRate) {
    const auto count = static_cast<std::size_t>(std::lround(sound.seconds * sampleRate));
    std::vector<double> wave(count, 0.0);
    switch (sound.kind) {
        case SoundKind::Tone:
            renderSweep(wave, sound.tone, sound.tone, sampleRate);
            break;
        case SoundKind::Chirp:
            renderSweep(wave, sound.tone, sound.tone2, sampleRate);
            break;
        case SoundKind::Noise:
            renderNoise(wave);
            break;
        case SoundKind::Music:
            renderMusic(wave, sound.tone, sampleRate);
            break;
    }
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Music already closes its notes at zero, and another fade would leave a gap at the loop
        // point.
        const double fade = sound.kind == SoundKind::Music ? 1.0 : edgeFade(i, count, sampleRate);
        samples[i] = toSample(wave[i] * sound.volume * fade);
    }
    return samples;
}

}  // namespace assetgen
