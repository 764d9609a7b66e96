#pragma once

#include <string>
#include <vector>

namespace engine {
class AudioEngine;
}

// The game's sound player over the engine's audio engine. Sound names are played from the
// "sounds/" folder; preloaded effects are remembered so they can be unloaded together; music
// and effects can be muted separately, and the volumes set are kept so unmuting restores them.
// Muting never stops a sound: it turns that channel's engine volume to 0 and back.
class Music {
  public:
    static Music* sharedMusicPlayer();
    // Unloads the listed effects and destroys the player; the next sharedMusicPlayer() builds a
    // new one.
    static void safeRelease();

    void playMainMusic();
    void playPlayMusic();
    void buttonClicked();

    void playBackgroundSound(std::string name, bool loop = true);
    void pauseBackgroundSound();
    void resumeBackgroundSound();
    void stopBackgroundSound(bool release = false);

    void loadEffectSound(std::string name);
    unsigned int playEffectSound(std::string name, bool loop = false);
    void stopEffectSound(unsigned int effectId);
    void pauseEffectSound(unsigned int effectId);
    void resumeEffectiveSound(unsigned int effectId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffect();
    void unLoadEffectSound(std::string name);
    void unLoadAllEffectSound();

    void setMute(bool mute);
    void setBackgroundMute(bool mute);
    void setEffectiveMute(bool mute);
    bool isBackgroundMute() const { return backgroundMute_; }
    bool isEffectiveMute() const { return effectMute_; }

    void setVolume(float volume);
    void setEffectVolume(float volume);
    void setBgVolume(float volume);

    // The effect variant recorded for a volume: "find.wav" at 0.5 is "sounds/find_0_5.wav".
    static std::string getDefaultVolumeFile(std::string name, float volume);

    // The folder every sound name is played from.
    static std::string soundPath(const std::string& name);
    // The preloaded effect paths, in load order.
    const std::vector<std::string>& loadedEffects() const { return loadedEffects_; }

  private:
    Music();
    void unloadListedEffects();

    std::vector<std::string> loadedEffects_;
    float backgroundVolume_ = 1.f;
    float effectVolume_ = 1.f;
    engine::AudioEngine* audio_ = nullptr;  // the engine's shared audio engine, not owned
    bool allMuted_ = false;
    bool backgroundMute_ = false;
    bool effectMute_ = false;
    int currentMusic_ = 0;  // 0 none, 1 the main track, 2 the play track
};
