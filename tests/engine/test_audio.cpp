/*
 * Tests sound at three levels: the backend that only records calls, the AudioEngine singleton that
 * forwards to whichever backend is set, and the SDL_mixer backend. The recording backend turns
 * calls into text, so order and arguments can be compared as a list. The SDL_mixer tests choose
 * SDL's audio driver through the environment before creating the backend, which lets them run
 * without sound hardware, and play small WAV files written into the test's own folder.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "common/engine_test_env.h"
#include "engine/engine.h"

using engine::AudioEngine;
using engine::RecordingAudioBackend;
using testing_env::EngineTestEnv;

// Effect ids count up from 1 in order of play, so the recorded texts can name them: the drip is 2,
// the door is 1. Volumes are written with six significant digits, which turns 1/3 into 0.333333.
TEST(RecordingAudioBackend, RecordsEveryCallWithItsArgumentsAsText) {
    RecordingAudioBackend backend;
    backend.playMusic("sounds/ward.mp3", true);
    backend.setMusicVolume(0.25f);
    backend.pauseMusic();
    backend.resumeMusic();
    backend.stopMusic(false);
    backend.preloadEffect("sounds/door.wav");
    const unsigned int first = backend.playEffect("sounds/door.wav", false);
    const unsigned int second = backend.playEffect("sounds/drip.wav", true);
    backend.pauseEffect(second);
    backend.resumeEffect(second);
    backend.stopEffect(first);
    backend.pauseAllEffects();
    backend.resumeAllEffects();
    backend.stopAllEffects();
    backend.setEffectsVolume(1.f / 3.f);
    backend.unloadEffect("sounds/door.wav");
    backend.shutdown();

    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    const std::vector<std::string> expected = {"playMusic(sounds/ward.mp3,true)",
                                               "setMusicVolume(0.25)",
                                               "pauseMusic()",
                                               "resumeMusic()",
                                               "stopMusic(false)",
                                               "preloadEffect(sounds/door.wav)",
                                               "playEffect(sounds/door.wav,false)",
                                               "playEffect(sounds/drip.wav,true)",
                                               "pauseEffect(2)",
                                               "resumeEffect(2)",
                                               "stopEffect(1)",
                                               "pauseAllEffects()",
                                               "resumeAllEffects()",
                                               "stopAllEffects()",
                                               "setEffectsVolume(0.333333)",
                                               "unloadEffect(sounds/door.wav)",
                                               "shutdown()"};
    EXPECT_EQ(backend.callTexts(), expected);
    const auto plays = backend.callsNamed("playEffect");
    // Asserted, not expected, because the next line indexes the second entry.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].args, (std::vector<std::string>{"sounds/drip.wav", "true"}));
    EXPECT_FLOAT_EQ(backend.musicVolume(), 0.25f);
    backend.clear();
    EXPECT_TRUE(backend.calls().empty());
}

// Resuming only has an effect on a track that was started and then paused. Stopping forgets the
// track, so a later resume must not bring it back.
TEST(RecordingAudioBackend, MusicPlaysFromStartUntilPausedOrStopped) {
    RecordingAudioBackend backend;
    EXPECT_FALSE(backend.isMusicPlaying());
    backend.resumeMusic();
    EXPECT_FALSE(backend.isMusicPlaying()) << "nothing was started";
    backend.playMusic("a.mp3", true);
    EXPECT_TRUE(backend.isMusicPlaying());
    backend.pauseMusic();
    EXPECT_FALSE(backend.isMusicPlaying());
    backend.resumeMusic();
    EXPECT_TRUE(backend.isMusicPlaying());
    backend.stopMusic(true);
    backend.resumeMusic();
    EXPECT_FALSE(backend.isMusicPlaying()) << "a stopped track does not resume";
}

TEST(AudioEngine, ForwardsToTheBackendAndKeepsClampedVolumes) {
    EngineTestEnv env;
    AudioEngine* audio = AudioEngine::getInstance();
    // Drops whatever was recorded before this point, so that the first entry checked below is the
    // playMusic call.
    env.audio().clear();
    audio->playBackgroundMusic("sounds/bgm.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // Pairs of the volume given and the volume kept: values are clamped to 0..1, so -1 becomes 0
    // and 3 becomes 1. The engine's own value and the one that reached the backend must agree.
    const std::vector<std::pair<float, float>> volumes = {{0.5f, 0.5f}, {-1.f, 0.f}, {3.f, 1.f}};
    for (const auto& [given, kept] : volumes) {
        audio->setBackgroundMusicVolume(given);
        audio->setEffectsVolume(given);
        EXPECT_EQ(audio->getBackgroundMusicVolume(), kept) << given;
        EXPECT_EQ(audio->getEffectsVolume(), kept) << given;
        EXPECT_EQ(env.audio().musicVolume(), kept) << given;
        EXPECT_EQ(env.audio().effectsVolume(), kept) << given;
    }
    const unsigned int id = audio->playEffect("sounds/click.wav", false);
    audio->stopEffect(id);
    audio->end();
    const auto calls = env.audio().callTexts();
    // The volume calls lie between the first entry and the last three, so those are looked up from
    // both ends. The size check guards the indexing from the back.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls.front(), "playMusic(sounds/bgm.mp3,true)");
    EXPECT_EQ(calls[calls.size() - 3], "playEffect(sounds/click.wav,false)");
    EXPECT_EQ(calls[calls.size() - 2], "stopEffect(" + std::to_string(id) + ")");
    EXPECT_EQ(calls.back(), "shutdown()");
}

// The singleton outlives each test, so the backend is removed explicitly here. An effect id of 0
// means that nothing plays, while the volume is still remembered because the engine keeps it
// itself.
TEST(AudioEngine, WithoutABackendEveryCallDoesNothing) {
    AudioEngine* audio = AudioEngine::getInstance();
    audio->setBackend(nullptr);
    audio->playBackgroundMusic("x.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->playEffect("x.wav", true), 0u);
    audio->setEffectsVolume(0.4f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.4f);
    audio->end();
}

namespace {

// A short silent 16-bit mono WAV.
void writeWav(const std::string& path) {
    // 2205 samples at 22050 Hz last 0.1 s; at two bytes each they take 4410 bytes.
    const std::uint32_t samples = 2205, dataBytes = samples * 2;
    // Closed by its destructor on return, so the file is complete before a backend opens it.
    std::ofstream out(path, std::ios::binary);
    // Copies the value's bytes in the host's order, which on a little-endian machine is the order
    // WAV uses.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: the rest of the 44-byte header is 36, plus
    // 4410 of data, makes 4446.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long: PCM, one channel, 22050 samples a second, 44100 bytes a
    // second, 2 bytes a sample and 16 bits. Rate, bytes per second and sample size must stay
    // consistent if one of them changes.
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    const std::vector<char> silence(dataBytes, 0);
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

}  // namespace

TEST(SdlMixerAudioBackend, PlaysOnTheDummyDeviceAndTellsMusicByItsContent) {
    EngineTestEnv env;
    // SDL reads this variable when it opens the audio device, so it has to be set before the
    // backend is used. It stays set for the rest of the process, which is why each test here sets
    // its own value.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto backend = engine::createSdlMixerAudioBackend();
    // A WAV behind an ".mp3" name still plays: the format is read from the data.
    const std::string music = env.writableDir() + "/theme.mp3";
    const std::string effect = env.writableDir() + "/drip.wav";
    writeWav(music);
    writeWav(effect);
    // Looped, because the track lasts only 0.1 s and could otherwise end by itself before the
    // checks.
    backend->playMusic(music, true);
    EXPECT_TRUE(backend->isMusicPlaying());
    backend->pauseMusic();
    EXPECT_FALSE(backend->isMusicPlaying());
    backend->resumeMusic();
    EXPECT_TRUE(backend->isMusicPlaying());
    backend->stopMusic(true);
    EXPECT_FALSE(backend->isMusicPlaying());

    const unsigned int first = backend->playEffect(effect, true);
    const unsigned int second = backend->playEffect(effect, false);
    EXPECT_GT(first, 0u);
    EXPECT_GT(second, first);
    // Stopping and unloading follow at once, while the second effect may still be sounding.
    backend->stopEffect(first);
    backend->unloadEffect(effect);
    backend->shutdown();
}

// A file that cannot be opened leaves the music off and gives effect id 0; the log must name the
// path.
TEST(SdlMixerAudioBackend, MissingFilesAreLoggedAndPlayNothing) {
    EngineTestEnv env;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto backend = engine::createSdlMixerAudioBackend();
    const std::string missing = env.writableDir() + "/nothing.ogg";
    backend->playMusic(missing, false);
    EXPECT_FALSE(backend->isMusicPlaying());
    EXPECT_EQ(backend->playEffect(missing, false), 0u);
    EXPECT_TRUE(env.log().contains(missing));
}

TEST(SdlMixerAudioBackend, WithoutADeviceLogsOnceAndStaysSilent) {
    EngineTestEnv env;
    // SDL has no driver of this name, so opening the device fails.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto backend = engine::createSdlMixerAudioBackend();
    const std::string effect = env.writableDir() + "/drip.wav";
    // The effect file exists, so the silence below can only come from the lack of a device.
    writeWav(effect);
    // Cleared so that the count below covers the following calls alone: several of them need the
    // device, yet only one message may appear.
    env.log().clear();
    backend->playMusic(effect, true);
    EXPECT_EQ(backend->playEffect(effect, false), 0u);
    backend->preloadEffect(effect);
    backend->setMusicVolume(0.5f);
    EXPECT_FALSE(backend->isMusicPlaying());
    EXPECT_EQ(env.log().count("no sound device"), 1u);
    backend->shutdown();
}
