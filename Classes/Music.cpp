/*
 * Plays music and effects through the engine's shared audio engine, adding the folder, mute state
 * and remembered volumes. Names become paths in soundPath before they reach the engine. The two
 * music methods use currentMusic_ to avoid restarting a track that is already current, and
 * loadedEffects_ lists the preloaded effects so that they can be released together.
 */
#include "Music.h"

#include <algorithm>
#include <cstdio>

#include "ResourcePathManager.h"
#include "engine/audio.h"

namespace {

const std::string kSoundFolder = "sounds/";
const char* const kMainTrack = "bg_music_main.mp3";
const char* const kPlayTrack = "bg_music_play.mp3";
const char* const kButtonEffect = "button.wav";

// Values held in currentMusic_; they must match the numbers listed beside that field.
enum CurrentMusic { Music_None = 0, Music_Main = 1, Music_Play = 2 };

// The player lives from first use until safeRelease(); the game never releases it.
Music* g_player = nullptr;

}  // namespace

Music* Music::sharedMusicPlayer() {
    if (!g_player)
        g_player = new Music();
    return g_player;
}

void Music::safeRelease() {
    if (!g_player)
        return;
    // Must come before the delete, because the list of paths to unload lives in the player.
    g_player->unloadListedEffects();
    delete g_player;
    g_player = nullptr;
}

Music::Music() : audio_(engine::AudioEngine::getInstance()) {
    // Sends the stored starting volumes, 1 for both channels, to the engine, which may still hold
    // other values from before.
    setMute(false);
}

std::string Music::soundPath(const std::string& name) {
    return kSoundFolder + name;
}

// Resumes first, so a main track that was paused, as a loading screen does, carries on from where
// it stopped. Only when another track or none is current does it start from the beginning.
void Music::playMainMusic() {
    resumeBackgroundSound();
    if (currentMusic_ == Music_Main)
        return;
    playBackgroundSound(kMainTrack, true);
    currentMusic_ = Music_Main;
}

// Works like playMainMusic for the play track; each replaces the other's mark in currentMusic_.
void Music::playPlayMusic() {
    resumeBackgroundSound();
    if (currentMusic_ == Music_Play)
        return;
    currentMusic_ = Music_Play;
    playBackgroundSound(kPlayTrack, true);
}

void Music::buttonClicked() {
    playEffectSound(kButtonEffect, false);
}

void Music::playBackgroundSound(std::string name, bool loop) {
    audio_->playBackgroundMusic(soundPath(name), loop);
    // A new track starts at the engine's current volume; re-apply the mute so a muted player
    // stays silent.
    setBackgroundMute(backgroundMute_);
}

void Music::pauseBackgroundSound() {
    audio_->pauseBackgroundMusic();
}

void Music::resumeBackgroundSound() {
    audio_->resumeBackgroundMusic();
}

void Music::stopBackgroundSound(bool release) {
    // Forgetting the track lets the next playMainMusic or playPlayMusic start it again instead of
    // returning early.
    currentMusic_ = Music_None;
    audio_->stopBackgroundMusic(release);
}

// Preloads a sound a single time: a path already listed returns before it reaches the engine, so
// the list holds no duplicates from here.
void Music::loadEffectSound(std::string name) {
    const std::string path = soundPath(name);
    if (std::find(loadedEffects_.begin(), loadedEffects_.end(), path) != loadedEffects_.end()) {
        return;
    }
    audio_->preloadEffect(path);
    loadedEffects_.push_back(path);
}

// Returns the engine's id for this playing sound, which the stop, pause and resume methods take.
// Playing does not add the sound to loadedEffects_, so unLoadAllEffectSound passes over it unless
// it was preloaded too.
unsigned int Music::playEffectSound(std::string name, bool loop) {
    return audio_->playEffect(soundPath(name), loop);
}

void Music::stopEffectSound(unsigned int effectId) {
    audio_->stopEffect(effectId);
}

void Music::pauseEffectSound(unsigned int effectId) {
    audio_->pauseEffect(effectId);
}

void Music::resumeEffectiveSound(unsigned int effectId) {
    audio_->resumeEffect(effectId);
}

void Music::pauseAllEffects() {
    audio_->pauseAllEffects();
}

void Music::resumeAllEffects() {
    audio_->resumeAllEffects();
}

void Music::stopAllEffect() {
    audio_->stopAllEffects();
}

void Music::unLoadEffectSound(std::string name) {
    const std::string path = soundPath(name);
    // The engine is told even when the path was not listed; only the erase depends on finding it.
    audio_->unloadEffect(path);
    const auto listed = std::find(loadedEffects_.begin(), loadedEffects_.end(), path);
    if (listed != loadedEffects_.end())
        loadedEffects_.erase(listed);
}

void Music::unLoadAllEffectSound() {
    unloadListedEffects();
}

// Shared by unLoadAllEffectSound and safeRelease. The list is cleared so that later preloads of
// the same names reach the engine again.
void Music::unloadListedEffects() {
    for (const std::string& path : loadedEffects_)
        audio_->unloadEffect(path);
    loadedEffects_.clear();
}

void Music::setMute(bool mute) {
    setBackgroundMute(mute);
    setEffectiveMute(mute);
}

void Music::setBackgroundMute(bool mute) {
    backgroundMute_ = mute;
    // Muting sends 0 but leaves backgroundVolume_ alone, so unmuting can send the old value back.
    audio_->setBackgroundMusicVolume(mute ? 0.f : backgroundVolume_);
    // Recomputed in both mute setters, so it is true just when both channels are muted, whichever
    // was set last.
    allMuted_ = backgroundMute_ && effectMute_;
}

void Music::setEffectiveMute(bool mute) {
    effectMute_ = mute;
    audio_->setEffectsVolume(mute ? 0.f : effectVolume_);
    allMuted_ = backgroundMute_ && effectMute_;
}

void Music::setVolume(float volume) {
    setEffectVolume(volume);
    setBgVolume(volume);
}

void Music::setEffectVolume(float volume) {
    audio_->setEffectsVolume(volume);
    // Remembered for setEffectiveMute(false), which restores this value.
    effectVolume_ = volume;
}

void Music::setBgVolume(float volume) {
    audio_->setBackgroundMusicVolume(volume);
    backgroundVolume_ = volume;
}

// Splits the volume into its whole part and first decimal, cutting off the rest. At 0.25 the parts
// are 0 and 2, so "find.wav" gives "sounds/find_0_2.wav"; at 1 it gives "sounds/find_1_0.wav".
std::string Music::getDefaultVolumeFile(std::string name, float volume) {
    std::string path = soundPath(name);
    const int whole = static_cast<int>(volume);
    const int tenth = static_cast<int>((volume - static_cast<float>(whole)) * 10.f);
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "_%d_%d.wav", whole, tenth);
    return ResourcePathManager::replace_all_distinct(path, ".wav", suffix);
}
