// The OpenAL Soft backend heard through OpenAL Soft's wave-file writer: the device mixes in
// real time into a WAV file (mono, 16 bits, at the game's own 22050 Hz, so a sound's samples
// reach the file unchanged but for its gain), which the tests read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "GameDirector.h"
#include "GameInforEditer.h"
#include "GameLayerFactory.h"
#include "Music.h"
#include "common/engine_test_env.h"
#include "common/scratch_path.h"
#include "engine/audio.h"
#include "engine/file_utils.h"
#include "openal/wav_sound.h"

using testing_env::EngineTestEnv;

namespace {

constexpr int kRate = 22050;
// OpenAL Soft dithers its 16-bit output by a step or two.
constexpr int kSilence = 4;

using Samples = std::vector<int>;

// Decodes with the engine's own WAV reader and returns signed samples. A file that does not decode
// fails the test but still returns an empty list, as does one that is not 16-bit mono, so callers
// must cope with no samples.
Samples samplesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    const auto sound = engine::WavSound::decode(bytes.data(), bytes.size(), error);
    EXPECT_TRUE(sound) << path << ": " << error;
    Samples out;
    if (!sound || sound->bitsPerSample != 16 || sound->channels != 1)
        return out;
    // Two bytes make one sample, low byte first. The cast to int16_t restores the sign: 0x00 0x80
    // gives 0x8000, which becomes -32768.
    for (std::size_t i = 0; i + 1 < sound->samples.size(); i += 2)
        out.push_back(static_cast<std::int16_t>(sound->samples[i] | (sound->samples[i + 1] << 8)));
    return out;
}

std::string resource(const std::string& name) {
    return std::string(EMBERVALE_TEST_RESOURCES) + "/" + name;
}

// The defaults mean that nothing was found: a correlation of 0 fails the thresholds the tests set.
struct Match {
    double correlation = 0.0;  // normalised: 1 when the output holds the piece exactly
    double gain = 0.0;         // the piece's level in the output
    std::size_t at = 0;
};

// Where the output holds `piece` best (normalised cross-correlation over every lag).
Match find(const Samples& output, const Samples& piece) {
    // Slides the piece over the output and compares shape and level separately. If the output
    // holds the piece at half volume, dot is 0.5 E and energy 0.25 E for a piece energy E, so the
    // correlation is 0.5 E / sqrt(0.25 E * E) = 1 and the gain 0.5 E / E = 0.5.
    Match best;
    double pieceEnergy = 0.0;
    for (int s : piece)
        pieceEnergy += double(s) * s;
    // An empty or all-zero piece has no energy to divide by, and an output shorter than the piece
    // has no lag to try.
    if (piece.empty() || output.size() < piece.size() || pieceEnergy == 0.0)
        return best;
    for (std::size_t lag = 0; lag + piece.size() <= output.size(); ++lag) {
        double dot = 0.0, energy = 0.0;
        for (std::size_t i = 0; i < piece.size(); ++i) {
            dot += double(output[lag + i]) * piece[i];
            energy += double(output[lag + i]) * output[lag + i];
        }
        // A stretch of pure zeros would divide by zero below and cannot hold the piece.
        if (energy == 0.0)
            continue;
        const double correlation = dot / std::sqrt(energy * pieceEnergy);
        // The strict comparison keeps the earliest of equal matches, and starting from 0 means
        // that an inverted copy, with its negative correlation, is never chosen.
        if (correlation > best.correlation)
            best = {correlation, dot / pieceEnergy, lag};
    }
    return best;
}

// Looks at [from, to), with `to` cut to the length; an empty range counts as silent.
bool silent(const Samples& s, std::size_t from, std::size_t to) {
    to = std::min(to, s.size());
    for (std::size_t i = from; i < to; ++i)
        if (std::abs(s[i]) > kSilence)
            return false;
    return true;
}

// The longest run of silence, as [start, end).
std::pair<std::size_t, std::size_t> longestSilence(const Samples& s, std::size_t from) {
    std::pair<std::size_t, std::size_t> best{from, from};
    std::size_t start = from;
    // The loop goes one past the last sample so that a run reaching the end is closed as well.
    // With samples 0 9 0 0 0 9 the runs are [0, 1) and [2, 5), and [2, 5) is returned. Equal
    // lengths keep the earlier run; without any silence the result is the empty [from, from).
    for (std::size_t i = from; i <= s.size(); ++i) {
        if (i == s.size() || std::abs(s[i]) > kSilence) {
            if (i - start > best.second - best.first)
                best = {start, i};
            start = i + 1;
        }
    }
    return best;
}

// Returns the length when nothing is audible, which is why callers compare the result with size()
// before relying on it.
std::size_t firstSound(const Samples& s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::abs(s[i]) > kSilence)
            return i;
    return s.size();
}

// Converts a time to a sample count at kRate, cutting fractions: 0.5 s is 11025 samples.
std::size_t seconds(double value) {
    return static_cast<std::size_t>(value * kRate);
}

// Really sleeps, because the device mixes in real time; the thresholds in the tests are looser
// than the waits to allow for scheduling and buffering.
void waitFor(double secondsOfSound) {
    std::this_thread::sleep_for(std::chrono::duration<double>(secondsOfSound));
}

Samples head(const Samples& s, double length) {
    return Samples(s.begin(), s.begin() + std::min(s.size(), seconds(length)));
}

// The game's engine with OpenAL Soft writing everything it mixes into a file.
class OpenAlWaveFile : public ::testing::Test {
  protected:
    // Order matters: the configuration has to be on disk and both variables set before the backend
    // is created, since OpenAL Soft reads them when it initialises. The environment must exist
    // before the audio engine is given its backend.
    void SetUp() override {
        dir_ = testing_env::freshScratchPath("openal");
        std::filesystem::create_directories(dir_);
        output_ = (dir_ / "mixed.wav").string();
        const std::string conf = (dir_ / "alsoft.conf").string();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement.
        std::ofstream(conf) << "[general]\nfrequency = " << kRate
                            << "\nchannels = mono\nsample-type = int16\n[wave]\nfile = " << output_
                            << "\n";
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        EngineTestEnv::Options options;
        options.resourceRoot = EMBERVALE_TEST_RESOURCES;
        env_ = std::make_unique<EngineTestEnv>(options);
        audio()->setBackend(engine::createOpenAlAudioBackend());
    }
    void TearDown() override {
        // The environment goes first, so that the engine is shut down before the directory with
        // its output file is removed.
        env_.reset();
        std::filesystem::remove_all(dir_);
    }

    static engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }

    // Closes the device (which finishes the file) and reads what was mixed.
    Samples heard() {
        // Ends the audio engine, so a test calls this once, after its last sound.
        audio()->end();
        return samplesOf(output_);
    }

    std::filesystem::path dir_;
    std::string output_;
    std::unique_ptr<EngineTestEnv> env_;
};

constexpr int kWard = 1000003;
const char* const kWardMusic = "sounds/music_ward.wav";
const char* const kFind = "sounds/find.wav";

}  // namespace

TEST_F(OpenAlWaveFile, TheWardsMusicAndAnEffectAreHeard) {
    audio()->playBackgroundMusic(kWardMusic, true);
    waitFor(0.5);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    audio()->stopBackgroundMusic(true);
    // Set after the music has stopped and before the effect starts; the gains checked below, 1.0
    // for the music and 0.5 for the effect, show that it scales effects.
    audio()->setEffectsVolume(0.5f);
    EXPECT_NE(audio()->playEffect(kFind, false), 0u);
    waitFor(0.6);
    const Samples output = heard();
    ASSERT_GT(output.size(), seconds(0.8));

    // The music was cut off after about half a second, so its first 0.2 s serve as the piece to
    // look for. The effect is searched for whole, which needs the wait above to outlast it.
    const Match music = find(output, head(samplesOf(resource(kWardMusic)), 0.2));
    EXPECT_GT(music.correlation, 0.98);
    EXPECT_NEAR(music.gain, 1.0, 0.05);
    const Match effect = find(output, samplesOf(resource(kFind)));
    EXPECT_GT(effect.correlation, 0.98);
    EXPECT_NEAR(effect.gain, 0.5, 0.05) << "the effects volume";
    EXPECT_GT(effect.at, music.at);
}

TEST_F(OpenAlWaveFile, PausedMusicIsSilentAndResumes) {
    audio()->playBackgroundMusic(kWardMusic, true);
    waitFor(0.3);
    audio()->pauseBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    waitFor(0.7);
    audio()->resumeBackgroundMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    waitFor(0.3);
    const Samples output = heard();
    const std::size_t start = firstSound(output);
    // Searching from the first audible sample leaves out the silence before the music began, which
    // could otherwise be the longest.
    const auto [quietFrom, quietTo] = longestSilence(output, start);
    EXPECT_GT(quietTo - quietFrom, seconds(0.45)) << "the pause";
    // Sound after the quiet stretch proves that the resume worked; had it failed, the silence
    // would run to the end and the remaining range would be empty, hence silent.
    EXPECT_FALSE(silent(output, quietTo, output.size())) << "the music after the resume";
}

TEST_F(OpenAlWaveFile, StoppedMusicStaysSilentAndAResumeDoesNotRestartIt) {
    audio()->playBackgroundMusic(kWardMusic, true);
    waitFor(0.3);
    audio()->stopBackgroundMusic(false);
    waitFor(0.2);
    // Resuming is tried on purpose after a stop rather than a pause. About 0.2 + 0.5 s of silence
    // should follow the stop, of which more than 0.5 s is demanded.
    audio()->resumeBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    waitFor(0.5);
    const Samples output = heard();
    const std::size_t start = firstSound(output);
    ASSERT_LT(start, output.size()) << "the music before the stop";
    const auto [quietFrom, quietTo] = longestSilence(output, start);
    EXPECT_EQ(quietTo, output.size()) << "silent to the end";
    EXPECT_GT(quietTo - quietFrom, seconds(0.5));
}

// The game's own switches: the game information file turns the effects off, the music stays
// on; the sound player keeps an effect silent until they are turned on again, and the ward
// plays its music.
TEST_F(OpenAlWaveFile, EffectsTurnedOffInTheGameInformationFileAreSilent) {
    // The file is put in place before this test first asks for the game information, and the two
    // mute assertions confirm that its values arrived.
    const std::string infor = engine::FileUtils::getInstance()->getWritablePath() + "/infor";
    std::filesystem::create_directories(infor);
    std::ofstream(infor + "/infor.txt")
        << R"({ "isFirstRunApp": false, "backgroundSoundOpen": true, "effctiveSoundOpen": false })";
    GameInforEditer::getGameInfor();
    Music* music = Music::sharedMusicPlayer();
    ASSERT_TRUE(music->isEffectiveMute());
    ASSERT_FALSE(music->isBackgroundMute());

    music->playEffectSound("find.wav", false);
    waitFor(0.5);
    // The ward, shown as the game shows it, starts its own music.
    GameDirector::getDirector()->swapWind(GameLayerFactory::getFactory()->getGameWind(kWard));
    // One frame lets the swapped-in scene become current before its tag is checked.
    env_->runFrames(1);
    ASSERT_EQ(GameDirector::getDirector()->getCurrentBaseGameWindTag(), kWard);
    waitFor(0.4);
    // The music is stopped before the effect is played again, so that the effect is matched on its
    // own instead of in a mix.
    music->stopBackgroundSound(true);
    music->setEffectiveMute(false);
    music->playEffectSound("find.wav", false);
    waitFor(0.5);
    const Samples output = heard();

    // The muted effect was requested about 0.5 s before the ward appeared; had it been audible,
    // the first sound would lie near the start of the file.
    EXPECT_GT(firstSound(output), seconds(0.3)) << "the muted effect was heard";
    const Match ward = find(output, head(samplesOf(resource(kWardMusic)), 0.2));
    EXPECT_GT(ward.correlation, 0.98);
    const Match effect = find(output, samplesOf(resource(kFind)));
    EXPECT_GT(effect.correlation, 0.98) << "turned on again, the effect plays";
    EXPECT_GT(effect.at, ward.at);
    EXPECT_EQ(std::count_if(output.begin(), output.begin() + std::min(output.size(), ward.at),
                            [](int s) { return std::abs(s) > kSilence; }),
              0)
        << "nothing before the music";
}

// The timeline is roughly 0.45 s of loop, 0.4 s paused, 0.2 s resumed and 0.8 s stopped. The stop
// is made longer than the pause so that the two silences can be told apart by length.
TEST_F(OpenAlWaveFile, EffectsStopAndPauseByIdAndAll) {
    const unsigned int looping = audio()->playEffect(kFind, true);
    ASSERT_NE(looping, 0u);
    waitFor(0.45);
    audio()->pauseEffect(looping);
    audio()->resumeEffect(looping + 100);  // no such effect: nothing happens
    waitFor(0.4);
    audio()->resumeAllEffects();
    waitFor(0.2);
    audio()->stopAllEffects();
    audio()->resumeEffect(looping);  // a stopped effect stays stopped
    waitFor(0.8);
    const Samples output = heard();
    const std::size_t start = firstSound(output);
    ASSERT_LT(start, output.size());
    // The longest silence is the one after the stop, running to the end; the pause before it
    // is silent too, with the resumed loop between them.
    const auto [stopFrom, stopTo] = longestSilence(output, start);
    EXPECT_EQ(stopTo, output.size());
    EXPECT_GT(stopTo - stopFrom, seconds(0.6));
    // The output is cut where the final silence starts, so the longest silence left is the pause.
    const auto [pauseFrom, pauseTo] =
        longestSilence(Samples(output.begin(), output.begin() + stopFrom), start);
    EXPECT_GT(pauseTo - pauseFrom, seconds(0.3)) << "the paused effect";
    EXPECT_LT(pauseTo, stopFrom) << "the resumed loop between the two";
    // A short piece is enough here, since it has to fit into the loop before the pause or after
    // the resume.
    EXPECT_GT(find(output, head(samplesOf(resource(kFind)), 0.1)).correlation, 0.98);
}

// Covers two failures: a file that exists but holds other content, and a path that does not exist.
// An effect reports failure with the id 0, music by not playing, and the log names the reason for
// both.
TEST_F(OpenAlWaveFile, AFileThatIsNoWavPlaysNothingAndSaysWhy) {
    const std::string notWav = engine::FileUtils::getInstance()->getWritablePath() + "/x.wav";
    std::ofstream(notWav) << "ID3 this is an mp3";
    EXPECT_EQ(audio()->playEffect(notWav, false), 0u);
    audio()->playBackgroundMusic("sounds/no-such-track.wav", true);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_TRUE(env_->log().contains("not a RIFF/WAVE file"));
    EXPECT_TRUE(env_->log().contains("can not read the sound sounds/no-such-track.wav"));
    // Gives the device time to write something, so the silence check covers mixed output.
    waitFor(0.2);
    const Samples output = heard();
    EXPECT_TRUE(silent(output, 0, output.size()));
}
