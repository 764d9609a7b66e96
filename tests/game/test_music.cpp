/*
 * Drives the shared music player and checks it from the other side, through the audio engine calls
 * the test environment records and the volumes it reports. Calls are compared as text, such as
 * "playMusic(sounds/ward.mp3,false)", in the order they were made. The player keeps its own state
 * on top of the engine: the track in play, a volume and a mute flag for each channel, and the list
 * of preloaded effects. That state lives until Music::safeRelease(), so the tests look at both
 * what is sent and what is remembered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Music.h"
#include "common/game/game_test_env.h"

namespace {

using Texts = std::vector<std::string>;

class MusicTest : public ::testing::Test {
  protected:
    // The order matters: the first use of the player sends two volume calls, and clearing
    // afterwards drops them, so that each test sees only the calls it causes.
    void SetUp() override {
        player = Music::sharedMusicPlayer();
        env.audio().clear();
    }
    Texts calls() { return env.audio().callTexts(); }
    // Picks the calls to one engine function out of the record, arguments included, so a test can
    // count them without listing the others.
    Texts callsNamed(const std::string& name) {
        Texts out;
        for (const auto& call : env.audio().callsNamed(name))
            out.push_back(call.text());
        return out;
    }

    testing_env::GameTestEnv env;
    // Borrowed from the singleton, not owned. After Music::safeRelease() a test has to fetch the
    // player again.
    Music* player = nullptr;
};

// Stands outside the fixture because SetUp would already have made the first use and cleared the
// two calls checked here.
TEST(MusicStartTest, FirstUseUnmutesBothChannelsAtFullVolume) {
    testing_env::GameTestEnv env;
    Music* player = Music::sharedMusicPlayer();
    EXPECT_EQ(player, Music::sharedMusicPlayer());
    EXPECT_EQ(env.audio().callTexts(), (Texts{"setMusicVolume(1)", "setEffectsVolume(1)"}));
    EXPECT_FALSE(player->isBackgroundMute());
    EXPECT_FALSE(player->isEffectiveMute());
}

TEST_F(MusicTest, BuiltInTracksStartOnceAndSwitch) {
    player->playMainMusic();
    player->playMainMusic();
    EXPECT_EQ(callsNamed("playMusic"), (Texts{"playMusic(sounds/bg_music_main.mp3,true)"}));
    // Every request resumes, so a paused track comes back even when it is not restarted.
    EXPECT_EQ(callsNamed("resumeMusic").size(), 2u);

    // Switching tracks starts the new one without a stopMusic call. The explicit stop makes the
    // player forget its track, so the third request starts it again: one start for the main track,
    // two for this one.
    player->playPlayMusic();
    player->playPlayMusic();
    player->stopBackgroundSound(true);
    player->playPlayMusic();
    EXPECT_EQ(callsNamed("playMusic"), (Texts{"playMusic(sounds/bg_music_main.mp3,true)",
                                              "playMusic(sounds/bg_music_play.mp3,true)",
                                              "playMusic(sounds/bg_music_play.mp3,true)"}));
    EXPECT_EQ(callsNamed("stopMusic"), (Texts{"stopMusic(true)"}));
}

TEST_F(MusicTest, BackgroundSoundIsPlayedFromTheSoundsFolderAndStaysSilentWhenMuted) {
    player->playBackgroundSound("ward.mp3", false);
    EXPECT_EQ(callsNamed("playMusic"), (Texts{"playMusic(sounds/ward.mp3,false)"}));
    EXPECT_FLOAT_EQ(env.audio().musicVolume(), 1.f);

    player->setMute(true);
    player->playBackgroundSound("ward.mp3", true);
    // The zero volume has to be the last call of all, so that nothing sent after it makes the
    // muted channel audible.
    EXPECT_EQ(calls().back(), "setMusicVolume(0)");
    EXPECT_FLOAT_EQ(env.audio().musicVolume(), 0.f);
    // A muted channel is silenced, never stopped.
    EXPECT_TRUE(callsNamed("stopMusic").empty());
}

// Muting sends zero to the engine but leaves the player's own 0.4 and 0.7 alone, and unmuting
// sends those back.
TEST_F(MusicTest, UnmutingRestoresTheKeptVolumes) {
    player->setBgVolume(0.4f);
    player->setEffectVolume(0.7f);
    player->setMute(true);
    EXPECT_TRUE(player->isBackgroundMute());
    EXPECT_TRUE(player->isEffectiveMute());
    EXPECT_FLOAT_EQ(env.audio().musicVolume(), 0.f);
    EXPECT_FLOAT_EQ(env.audio().effectsVolume(), 0.f);

    player->setMute(false);
    EXPECT_FLOAT_EQ(env.audio().musicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(env.audio().effectsVolume(), 0.7f);
}

// Only the effects channel is muted, while setVolume sets both channels to 0.5. The flag survives
// that call, so applying it again takes effects back to 0 and leaves music at 0.5.
TEST_F(MusicTest, VolumeSetWhileMutedSoundsAtOnceUntilTheMuteIsAppliedAgain) {
    player->setEffectiveMute(true);
    player->setVolume(0.5f);
    EXPECT_TRUE(player->isEffectiveMute());
    EXPECT_FLOAT_EQ(env.audio().effectsVolume(), 0.5f);
    EXPECT_FLOAT_EQ(env.audio().musicVolume(), 0.5f);

    // Re-applying the flags (as on return to the foreground) brings the engine back in line.
    player->setEffectiveMute(player->isEffectiveMute());
    player->setBackgroundMute(player->isBackgroundMute());
    EXPECT_FLOAT_EQ(env.audio().effectsVolume(), 0.f);
    EXPECT_FLOAT_EQ(env.audio().musicVolume(), 0.5f);
}

TEST_F(MusicTest, PreloadedEffectsAreListedOnceAndUnloadedTogether) {
    player->loadEffectSound("find.wav");
    player->loadEffectSound("find.wav");
    player->loadEffectSound("door.wav");
    EXPECT_EQ(callsNamed("preloadEffect"),
              (Texts{"preloadEffect(sounds/find.wav)", "preloadEffect(sounds/door.wav)"}));
    // The list holds full paths in loading order, and a second load of the same effect adds no
    // entry and makes no engine call.
    EXPECT_EQ(player->loadedEffects(), (Texts{"sounds/find.wav", "sounds/door.wav"}));

    // Never loaded: the engine is still asked, the list stays as it is.
    player->unLoadEffectSound("never.wav");
    EXPECT_EQ(callsNamed("unloadEffect"), (Texts{"unloadEffect(sounds/never.wav)"}));
    EXPECT_EQ(player->loadedEffects().size(), 2u);

    player->unLoadEffectSound("find.wav");
    EXPECT_EQ(player->loadedEffects(), (Texts{"sounds/door.wav"}));

    // Only door.wav is listed at this point, so loading find.wav again puts it last, and unloading
    // everything follows that order.
    env.audio().clear();
    player->loadEffectSound("find.wav");
    player->unLoadAllEffectSound();
    EXPECT_EQ(callsNamed("unloadEffect"),
              (Texts{"unloadEffect(sounds/door.wav)", "unloadEffect(sounds/find.wav)"}));
    EXPECT_TRUE(player->loadedEffects().empty());
}

// The ids come from the engine and are written into the expected texts, so the test relies on
// their being different, not on their values.
TEST_F(MusicTest, EffectsAreAddressedByTheEngineId) {
    const unsigned int first = player->playEffectSound("find.wav", false);
    const unsigned int second = player->playEffectSound("alarm.wav", true);
    EXPECT_NE(first, second);
    player->pauseEffectSound(second);
    player->resumeEffectiveSound(second);
    player->stopEffectSound(first);
    player->buttonClicked();
    player->pauseAllEffects();
    player->resumeAllEffects();
    player->stopAllEffect();
    const std::string a = std::to_string(first), b = std::to_string(second);
    EXPECT_EQ(calls(),
              (Texts{"playEffect(sounds/find.wav,false)", "playEffect(sounds/alarm.wav,true)",
                     "pauseEffect(" + b + ")", "resumeEffect(" + b + ")", "stopEffect(" + a + ")",
                     "playEffect(sounds/button.wav,false)", "pauseAllEffects()",
                     "resumeAllEffects()", "stopAllEffects()"}));
}

// Going to the background pauses the track that plays and coming back plays it on; a resume
// with no track started plays nothing.
TEST_F(MusicTest, PausedBackgroundMusicIsSilentUntilResumed) {
    player->resumeBackgroundSound();
    EXPECT_FALSE(env.audio().isMusicPlaying());
    player->playMainMusic();
    ASSERT_TRUE(env.audio().isMusicPlaying());
    player->pauseBackgroundSound();
    EXPECT_FALSE(env.audio().isMusicPlaying());
    player->resumeBackgroundSound();
    EXPECT_TRUE(env.audio().isMusicPlaying());
    EXPECT_EQ(callsNamed("playMusic").size(), 1u);  // resumed, not started again
}

// Neither the 0.3 volume nor the mute may pass to the next player. No track was started earlier in
// this test, so the single playMusic call at the end belongs to the fresh player.
TEST_F(MusicTest, SafeReleaseUnloadsAndTheNextPlayerStartsFresh) {
    player->loadEffectSound("find.wav");
    player->setBgVolume(0.3f);
    player->setMute(true);
    Music::safeRelease();
    EXPECT_EQ(callsNamed("unloadEffect"), (Texts{"unloadEffect(sounds/find.wav)"}));

    Music* fresh = Music::sharedMusicPlayer();
    EXPECT_TRUE(fresh->loadedEffects().empty());
    EXPECT_FALSE(fresh->isBackgroundMute());
    EXPECT_FLOAT_EQ(env.audio().musicVolume(), 1.f);
    // A fresh player has no track playing, so the main track starts again.
    fresh->playMainMusic();
    EXPECT_EQ(callsNamed("playMusic").size(), 1u);
}

// The volume goes in front of ".wav" with one decimal and an underscore for the point: 0.5 turns
// find.wav into find_0_5.wav, and 1.25 gives 1_2. A name without ".wav" only gains the folder.
TEST(MusicVolumeFileTest, NamesTheVariantForAVolume) {
    struct Case {
        const char* name;
        float volume;
        const char* expected;
    };
    const Case cases[] = {
        {"find.wav", 0.5f, "sounds/find_0_5.wav"},
        {"find.wav", 1.0f, "sounds/find_1_0.wav"},
        {"find.wav", 0.0f, "sounds/find_0_0.wav"},
        {"find.wav", 1.25f, "sounds/find_1_2.wav"},
        {"bg_music_main.mp3", 0.5f, "sounds/bg_music_main.mp3"},
        // Every ".wav" is replaced, inserted text is not searched again.
        {"a.wav.wav", 0.3f, "sounds/a_0_3.wav_0_3.wav"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Music::getDefaultVolumeFile(c.name, c.volume), c.expected)
            << c.name << " at " << c.volume;
    }
}

}  // namespace
