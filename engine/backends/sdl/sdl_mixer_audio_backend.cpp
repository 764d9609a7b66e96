/*
 * Plays one piece of music and many overlapping sound effects through SDL_mixer. Calls that need
 * sound data go through ensureOpen(), which opens the device; the others do nothing while it is
 * closed, apart from remembering volumes. Effects are loaded once per path into chunks_ and played
 * on any free channel. The caller gets an id, which two maps tie to its channel until another
 * effect takes that channel. shutdown() releases everything in dependency order.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>

#include "engine/audio.h"
#include "engine/file_utils.h"
#include "engine/log.h"

namespace engine {

namespace {

// The number of effects that can sound together. When every channel is busy, playEffect gets no
// channel and returns 0.
constexpr int kEffectChannels = 32;

// SDL_mixer behind the audio interface. The device opens on first use; when it cannot be
// opened the failure is logged once and every later call does nothing.
class SdlMixerAudioBackend : public AudioBackend {
  public:
    ~SdlMixerAudioBackend() override { shutdown(); }

    void playMusic(const std::string& path, bool loop) override {
        if (!ensureOpen())
            return;
        // The old music goes before the new is loaded, so a failed load leaves silence.
        releaseMusic();
        const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
        // The argument 1 in the load call hands the file over to SDL_mixer, which closes it. A
        // file that can not be opened takes the same error path as a bad format.
        SDL_RWops* file = SDL_RWFromFile(fullPath.c_str(), "rb");
        // MUS_NONE: the format is told by the content, whatever the file's extension says.
        music_ = file ? Mix_LoadMUSType_RW(file, MUS_NONE, 1) : nullptr;
        if (!music_) {
            log("SdlMixerAudioBackend::playMusic can not load %s : %s", fullPath.c_str(),
                Mix_GetError());
            return;
        }
        Mix_VolumeMusic(toMixerVolume(musicVolume_));
        // Music takes a number of plays, so 1 means once; Mix_PlayChannel takes a number of
        // repeats, so playEffect passes 0 for the same thing.
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
            log("SdlMixerAudioBackend::playMusic can not play %s : %s", fullPath.c_str(),
                Mix_GetError());
    }

    void stopMusic(bool releaseData) override {
        if (!open_)
            return;
        Mix_HaltMusic();
        if (releaseData)
            releaseMusic();
    }

    void pauseMusic() override {
        if (open_)
            Mix_PauseMusic();
    }
    void resumeMusic() override {
        if (open_)
            Mix_ResumeMusic();
    }
    bool isMusicPlaying() const override {
        // Paused music still counts as playing for SDL_mixer, hence the extra test.
        return open_ && Mix_PlayingMusic() && !Mix_PausedMusic();
    }
    void setMusicVolume(float volume) override {
        // Kept even while the device is closed; ensureOpen applies it later.
        musicVolume_ = volume;
        if (open_)
            Mix_VolumeMusic(toMixerVolume(volume));
    }

    void preloadEffect(const std::string& path) override { chunkFor(path); }

    void unloadEffect(const std::string& path) override {
        auto it = chunks_.find(path);
        if (it == chunks_.end())
            return;
        // A chunk must not be freed while a channel still plays it.
        for (int channel = 0; channel < kEffectChannels; ++channel)
            if (Mix_GetChunk(channel) == it->second && Mix_Playing(channel))
                Mix_HaltChannel(channel);
        Mix_FreeChunk(it->second);
        chunks_.erase(it);
    }

    unsigned int playEffect(const std::string& path, bool loop) override {
        Mix_Chunk* chunk = chunkFor(path);
        if (!chunk)
            return 0;
        const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0)
            return 0;
        // Ids start at 1, which leaves 0 free to mean failure. If effect 5 ended on channel 3 and
        // effect 6 now takes it, the entry for 5 is erased, and stopEffect(5) can not silence 6.
        const unsigned int id = nextId_++;
        // The channel's earlier effect is over; its id no longer controls anything.
        if (auto previous = channelOwner_.find(channel); previous != channelOwner_.end())
            idChannel_.erase(previous->second);
        channelOwner_[channel] = id;
        idChannel_[id] = channel;
        return id;
    }

    void stopEffect(unsigned int id) override {
        if (int channel = channelOf(id); channel >= 0)
            Mix_HaltChannel(channel);
    }
    void pauseEffect(unsigned int id) override {
        if (int channel = channelOf(id); channel >= 0)
            Mix_Pause(channel);
    }
    void resumeEffect(unsigned int id) override {
        if (int channel = channelOf(id); channel >= 0)
            Mix_Resume(channel);
    }
    void pauseAllEffects() override {
        if (open_)
            Mix_Pause(-1);
    }
    void resumeAllEffects() override {
        if (open_)
            Mix_Resume(-1);
    }
    void stopAllEffects() override {
        if (open_)
            Mix_HaltChannel(-1);
    }
    void setEffectsVolume(float volume) override {
        effectsVolume_ = volume;
        if (open_)
            Mix_Volume(-1, toMixerVolume(volume));
    }

    void shutdown() override {
        if (!open_)
            return;
        // Playback stops before the chunks and music are freed, and the device closes only after
        // that. Since failed_ stays false, a later play call can open the device again; nextId_ is
        // kept, so old ids do not match new effects.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        releaseMusic();
        for (auto& entry : chunks_)
            Mix_FreeChunk(entry.second);
        chunks_.clear();
        channelOwner_.clear();
        idChannel_.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open_ = false;
    }

  private:
    static int toMixerVolume(float volume) {
        // Clamps to 0..1 and rounds to the mixer's scale of 0 to 128: 0.7 gives 89.6 + 0.5, cut to
        // 90, and 2.0 gives 128.
        return static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f);
    }

    bool ensureOpen() {
        if (open_)
            return true;
        if (failed_)
            return false;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
            Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
            log("SdlMixerAudioBackend: no sound device, sound is off : %s", Mix_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            failed_ = true;
            return false;
        }
        Mix_AllocateChannels(kEffectChannels);
        // Volumes set before the device opened take effect here.
        Mix_Volume(-1, toMixerVolume(effectsVolume_));
        Mix_VolumeMusic(toMixerVolume(musicVolume_));
        open_ = true;
        return true;
    }

    Mix_Chunk* chunkFor(const std::string& path) {
        if (!ensureOpen())
            return nullptr;
        auto it = chunks_.find(path);
        if (it != chunks_.end())
            return it->second;
        const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
        Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
        // A failure is not stored, so the next request for this path tries the file again.
        if (!chunk) {
            log("SdlMixerAudioBackend: can not load the effect %s : %s", fullPath.c_str(),
                Mix_GetError());
            return nullptr;
        }
        // The key is the path as the caller wrote it, so unloadEffect must be given the same
        // spelling.
        chunks_[path] = chunk;
        return chunk;
    }

    // The channel still playing the effect with that id; -1 once the channel moved on.
    int channelOf(unsigned int id) const {
        if (!open_)
            return -1;
        auto it = idChannel_.find(id);
        if (it == idChannel_.end())
            return -1;
        auto owner = channelOwner_.find(it->second);
        // Both maps must agree: the id names a channel, and that channel must still name the id.
        return owner != channelOwner_.end() && owner->second == id ? it->second : -1;
    }

    void releaseMusic() {
        if (!music_)
            return;
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }

    bool open_ = false;
    bool failed_ = false;
    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;
    // This map and the next mirror each other, channel to id and id to channel, and must be
    // changed together.
    std::map<int, unsigned int> channelOwner_;
    std::map<unsigned int, int> idChannel_;
    unsigned int nextId_ = 1;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
};

}  // namespace

std::unique_ptr<AudioBackend> createSdlMixerAudioBackend() {
    return std::make_unique<SdlMixerAudioBackend>();
}

}  // namespace engine
