/*
 * Plays WAV files through OpenAL for the engine's audio interface. Playing or preloading a sound
 * opens the device through ensureOpen(), then loadBuffer() reads and decodes the file into an AL
 * buffer. Effect buffers are cached by path and shared by the voices, while the music has a single
 * buffer that is replaced with each track. Callers control an effect by the id playEffect()
 * returned, which voiceOf() turns back into a source for as long as that source has not been
 * reused. Throughout, a buffer is detached from its sources before it is deleted.
 */
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "wav_sound.h"

namespace engine {

namespace {

// Sources an effect can play on at once; a phone's mixer takes many more, but the game
// never plays more than a few.
constexpr std::size_t kMaxEffectSources = 32;

// Relies on WavSound::decode() letting through only 1 or 2 channels and 8 or 16 bits; any other
// value would fall into the stereo or 16-bit case.
ALenum formatOf(const WavSound& sound) {
    if (sound.channels == 1)
        return sound.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return sound.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

ALint stateOf(ALuint source) {
    // The preset value is what callers see if the query fails, and they treat it as a source that
    // is not playing.
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// OpenAL Soft behind the audio interface: one source for the music, a pool of sources for
// the effects, every sound decoded from its WAV file into a buffer. The device opens on first
// use; when it cannot be opened the failure is logged once and every later call does nothing.
class OpenAlAudioBackend : public AudioBackend {
  public:
    ~OpenAlAudioBackend() override { shutdown(); }

    void playMusic(const std::string& path, bool loop) override {
        if (!ensureOpen())
            return;
        // The old track goes before the new file is read, so a file that fails to load leaves
        // silence. It also leaves the source stopped and without a buffer, which OpenAL requires
        // before another one is attached.
        releaseMusic();
        musicBuffer_ = loadBuffer(path);
        if (!musicBuffer_)
            return;
        alSourcei(musicSource_, AL_BUFFER, static_cast<ALint>(musicBuffer_));
        alSourcei(musicSource_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        // A volume set while the device was closed was only stored, so it reaches the source here.
        alSourcef(musicSource_, AL_GAIN, musicVolume_);
        alSourcePlay(musicSource_);
    }

    void stopMusic(bool releaseData) override {
        if (!open_)
            return;
        // Without releaseData the buffer stays attached, though resumeMusic() will not restart a
        // stopped track. The next playMusic() or shutdown() frees it.
        alSourceStop(musicSource_);
        if (releaseData)
            releaseMusic();
    }

    void pauseMusic() override {
        if (open_ && stateOf(musicSource_) == AL_PLAYING)
            alSourcePause(musicSource_);
    }

    // Only a paused track plays again: a stopped one stays stopped.
    void resumeMusic() override {
        if (open_ && stateOf(musicSource_) == AL_PAUSED)
            alSourcePlay(musicSource_);
    }

    bool isMusicPlaying() const override { return open_ && stateOf(musicSource_) == AL_PLAYING; }

    void setMusicVolume(float volume) override {
        musicVolume_ = std::clamp(volume, 0.f, 1.f);
        if (open_)
            alSourcef(musicSource_, AL_GAIN, musicVolume_);
    }

    // Opens the device too if needed. The returned buffer is ignored because effectBuffer() has
    // already cached it for playEffect().
    void preloadEffect(const std::string& path) override { effectBuffer(path); }

    void unloadEffect(const std::string& path) override {
        // While the device is closed the map is empty, so no separate check for an open device is
        // needed.
        auto it = effectBuffers_.find(path);
        if (it == effectBuffers_.end())
            return;
        // A buffer cannot be deleted while a source still holds it.
        for (Voice& voice : voices_) {
            ALint buffer = 0;
            // All voices are checked, not just the playing ones, because a source that has
            // finished or been stopped still has its buffer attached.
            alGetSourcei(voice.source, AL_BUFFER, &buffer);
            if (static_cast<ALuint>(buffer) == it->second) {
                alSourceStop(voice.source);
                alSourcei(voice.source, AL_BUFFER, 0);
                // The effect's id stops working here, so a later resume or stop with it finds no
                // voice.
                voice.id = 0;
            }
        }
        alDeleteBuffers(1, &it->second);
        effectBuffers_.erase(it);
    }

    unsigned int playEffect(const std::string& path, bool loop) override {
        // Zero covers a missing device as well as an unreadable file; the caller then gets id 0,
        // which voiceOf() never matches.
        const ALuint buffer = effectBuffer(path);
        if (!buffer)
            return 0;
        Voice* voice = freeVoice();
        if (!voice) {
            log("OpenAlAudioBackend: every effect source is busy, %s is not played", path.c_str());
            return 0;
        }
        alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(voice->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        // Sources are reused, so buffer, looping and gain are all set again for each effect.
        alSourcef(voice->source, AL_GAIN, effectsVolume_);
        alSourcePlay(voice->source);
        voice->id = nextId_++;
        return voice->id;
    }

    void stopEffect(unsigned int id) override {
        // The voice keeps its id and its buffer after the stop; freeVoice() takes the source back
        // when another effect needs one.
        if (Voice* voice = voiceOf(id))
            alSourceStop(voice->source);
    }
    void pauseEffect(unsigned int id) override {
        if (Voice* voice = voiceOf(id); voice && stateOf(voice->source) == AL_PLAYING)
            alSourcePause(voice->source);
    }
    void resumeEffect(unsigned int id) override {
        // The state check matters because alSourcePlay on a stopped source would start the effect
        // again from its beginning.
        if (Voice* voice = voiceOf(id); voice && stateOf(voice->source) == AL_PAUSED)
            alSourcePlay(voice->source);
    }
    void pauseAllEffects() override {
        for (Voice& voice : voices_)
            if (stateOf(voice.source) == AL_PLAYING)
                alSourcePause(voice.source);
    }
    void resumeAllEffects() override {
        // This also resumes effects that were paused one by one with pauseEffect().
        for (Voice& voice : voices_)
            if (stateOf(voice.source) == AL_PAUSED)
                alSourcePlay(voice.source);
    }
    void stopAllEffects() override {
        for (Voice& voice : voices_)
            alSourceStop(voice.source);
    }
    void setEffectsVolume(float volume) override {
        // The value is kept for effects started later, while the loop changes those already on a
        // source.
        effectsVolume_ = std::clamp(volume, 0.f, 1.f);
        for (Voice& voice : voices_)
            alSourcef(voice.source, AL_GAIN, effectsVolume_);
    }

    void shutdown() override {
        if (!open_)
            return;
        // Sources go before buffers, since OpenAL refuses to delete a buffer that is still
        // attached to a source.
        for (Voice& voice : voices_) {
            alSourceStop(voice.source);
            alDeleteSources(1, &voice.source);
        }
        voices_.clear();
        alSourceStop(musicSource_);
        releaseMusic();
        alDeleteSources(1, &musicSource_);
        for (auto& entry : effectBuffers_)
            alDeleteBuffers(1, &entry.second);
        effectBuffers_.clear();
        // The context must not be current when it is destroyed, and the device can be closed only
        // once its contexts are gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
        context_ = nullptr;
        device_ = nullptr;
        // A later play may open the device again. The volumes and nextId_ carry over, so ids from
        // before the shutdown do not match new voices.
        open_ = false;
    }

  private:
    // An effect source and the id of the effect last started on it (0: none that an id
    // still controls).
    struct Voice {
        ALuint source = 0;
        unsigned int id = 0;
    };

    bool ensureOpen() {
        if (open_)
            return true;
        // A failure is remembered for the life of the object, and shutdown() does not clear it, so
        // the device is not tried again.
        if (failed_)
            return false;
        device_ = alcOpenDevice(nullptr);
        context_ = device_ ? alcCreateContext(device_, nullptr) : nullptr;
        // Either pointer may be null on the way out, so each is released only if it was obtained.
        if (!context_ || !alcMakeContextCurrent(context_)) {
            log("OpenAlAudioBackend: no sound device, sound is off");
            if (context_)
                alcDestroyContext(context_);
            if (device_)
                alcCloseDevice(device_);
            context_ = nullptr;
            device_ = nullptr;
            failed_ = true;
            return false;
        }
        alGenSources(1, &musicSource_);
        open_ = true;
        return true;
    }

    // A new buffer holding the decoded file; 0 (logged) when it cannot be read or decoded.
    ALuint loadBuffer(const std::string& path) {
        unsigned long size = 0;
        std::unique_ptr<unsigned char[]> bytes(
            FileUtils::getInstance()->getFileData(path, "rb", &size));
        if (!bytes) {
            log("OpenAlAudioBackend: can not read the sound %s", path.c_str());
            return 0;
        }
        std::string error;
        const std::optional<WavSound> sound = WavSound::decode(bytes.get(), size, error);
        if (!sound) {
            log("OpenAlAudioBackend: can not play the sound %s : %s", path.c_str(), error.c_str());
            return 0;
        }
        ALuint buffer = 0;
        // Clears any error left by earlier calls, so that the check below concerns only this
        // buffer.
        alGetError();
        alGenBuffers(1, &buffer);
        alBufferData(buffer, formatOf(*sound), sound->samples.data(),
                     static_cast<ALsizei>(sound->samples.size()), sound->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            log("OpenAlAudioBackend: the device refused the sound %s", path.c_str());
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        return buffer;
    }

    ALuint effectBuffer(const std::string& path) {
        if (!ensureOpen())
            return 0;
        if (auto it = effectBuffers_.find(path); it != effectBuffers_.end())
            return it->second;
        // A failed load is not cached, so the next request for the same path reads the file again.
        const ALuint buffer = loadBuffer(path);
        if (buffer)
            effectBuffers_.emplace(path, buffer);
        return buffer;
    }

    // A source that plays nothing (its effect ended or was stopped), or a new one while the
    // pool has room. Paused effects keep their source: they may be resumed.
    Voice* freeVoice() {
        // Finished voices are reused before the pool grows, so it holds no more sources than have
        // been busy at once.
        for (Voice& voice : voices_) {
            const ALint state = stateOf(voice.source);
            if (state == AL_STOPPED || state == AL_INITIAL) {
                voice.id = 0;
                return &voice;
            }
        }
        if (voices_.size() >= kMaxEffectSources)
            return nullptr;
        Voice voice;
        alGenSources(1, &voice.source);
        voices_.push_back(voice);
        // The pointer is good only until the vector grows again, so use it before the next call
        // and do not store it.
        return &voices_.back();
    }

    Voice* voiceOf(unsigned int id) {
        // Idle voices carry id 0, so without this check an id of 0 would pick one of them.
        if (id == 0)
            return nullptr;
        for (Voice& voice : voices_)
            if (voice.id == id)
                return &voice;
        return nullptr;
    }

    void releaseMusic() {
        if (!musicBuffer_)
            return;
        // The order is fixed: a playing source does not let go of its buffer, and an attached
        // buffer cannot be deleted.
        alSourceStop(musicSource_);
        alSourcei(musicSource_, AL_BUFFER, 0);
        alDeleteBuffers(1, &musicBuffer_);
        musicBuffer_ = 0;
    }

    bool open_ = false;
    bool failed_ = false;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    ALuint musicSource_ = 0;
    ALuint musicBuffer_ = 0;
    std::vector<Voice> voices_;
    std::map<std::string, ALuint> effectBuffers_;
    unsigned int nextId_ = 1;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
};

}  // namespace

std::unique_ptr<AudioBackend> createOpenAlAudioBackend() {
    return std::make_unique<OpenAlAudioBackend>();
}

}  // namespace engine
