#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// The sound device: one background music track and any number of effects. Paths are
// resolved against the resource root when relative.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    // Returns an id for the playing effect (0 when it could not play).
    virtual unsigned int playEffect(const std::string& path, bool loop) = 0;
    virtual void stopEffect(unsigned int id) = 0;
    virtual void pauseEffect(unsigned int id) = 0;
    virtual void resumeEffect(unsigned int id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;

    virtual void shutdown() = 0;
};

// Keeps every call with its arguments, for tests. Effect ids count from 1.
class RecordingAudioBackend : public AudioBackend {
  public:
    struct Call {
        std::string name;
        std::vector<std::string> args;
        // "name(arg1,arg2)"
        std::string text() const;
    };

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    void setMusicVolume(float volume) override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned int id) override;
    void pauseEffect(unsigned int id) override;
    void resumeEffect(unsigned int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void shutdown() override;

    const std::vector<Call>& calls() const { return calls_; }
    // Every call as text, in order.
    std::vector<std::string> callTexts() const;
    // Calls with that name, in order.
    std::vector<Call> callsNamed(const std::string& name) const;
    void clear() { calls_.clear(); }
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }

  private:
    void record(std::string name, std::vector<std::string> args);
    std::vector<Call> calls_;
    bool musicPlaying_ = false;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    unsigned int nextId_ = 1;
};

// SDL_mixer (desktop builds only). Opens the audio device on first use; when no device can be
// opened it logs once and plays nothing.
std::unique_ptr<AudioBackend> createSdlMixerAudioBackend();

// OpenAL Soft (the phone's sound; on Android it plays through the platform's audio). Plays
// WAV files (8 or 16-bit PCM, mono or stereo), decoded by the engine itself. Opens the device
// on first use; when none can be opened it logs once and plays nothing.
std::unique_ptr<AudioBackend> createOpenAlAudioBackend();

// The engine's shared audio engine: forwards to the backend and remembers the volumes.
// Without a backend (none set) every call does nothing.
class AudioEngine {
  public:
    static AudioEngine* getInstance();

    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return backend_.get(); }

    void playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic(bool releaseData);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    unsigned int playEffect(const std::string& path, bool loop);
    void stopEffect(unsigned int id);
    void pauseEffect(unsigned int id);
    void resumeEffect(unsigned int id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    void end();

  private:
    std::unique_ptr<AudioBackend> backend_;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
};

}  // namespace engine
