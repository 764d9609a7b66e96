/*
 * Passes the game's sound requests to a replaceable backend, and supplies one backend that writes
 * down each call instead of driving a device. The engine object is a process-wide singleton that
 * may have no backend; requests then do nothing. The recording backend appends names and textual
 * arguments to a single list in call order. That list is more than a log: resuming music reads it
 * to decide whether a track is there to resume.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cstdio>

namespace engine {

// --- RecordingAudioBackend -----------------------------------------------------------------

namespace {

std::string boolText(bool value) {
    return value ? "true" : "false";
}

std::string floatText(float value) {
    char buffer[32];
    // %g keeps six significant digits and drops trailing zeros, so 0.5 is recorded as "0.5" and
    // 1.0 as "1". The longest such text fits the buffer easily.
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

}  // namespace

// Joins the arguments with bare commas: playMusic with a.ogg and true becomes
// playMusic(a.ogg,true). Nothing is quoted, so compare args directly when a path may itself
// contain a comma.
std::string RecordingAudioBackend::Call::text() const {
    std::string out = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i)
            out += ",";
        out += args[i];
    }
    return out + ")";
}

void RecordingAudioBackend::record(std::string name, std::vector<std::string> args) {
    calls_.push_back({std::move(name), std::move(args)});
}

void RecordingAudioBackend::playMusic(const std::string& path, bool loop) {
    record("playMusic", {path, boolText(loop)});
    musicPlaying_ = true;
}

void RecordingAudioBackend::stopMusic(bool releaseData) {
    record("stopMusic", {boolText(releaseData)});
    musicPlaying_ = false;
}

void RecordingAudioBackend::pauseMusic() {
    record("pauseMusic", {});
    // Pausing clears the flag but leaves the playMusic entry in the list, which is how a later
    // resume finds it.
    musicPlaying_ = false;
}

void RecordingAudioBackend::resumeMusic() {
    // Resuming plays again only a track that was started and not stopped since.
    bool started = false;
    // Searches backwards so that the later of the two events decides. After play, pause, resume it
    // meets playMusic and the music plays again; after play, stop, resume it meets stopMusic first
    // and the flag stays as it was.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        if (it->name == "stopMusic")
            break;
        if (it->name == "playMusic") {
            started = true;
            break;
        }
    }
    // Recorded even when there is nothing to resume, since the list holds what was asked for and
    // not what came of it.
    record("resumeMusic", {});
    if (started)
        musicPlaying_ = true;
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    record("setMusicVolume", {floatText(volume)});
    musicVolume_ = volume;
}

void RecordingAudioBackend::preloadEffect(const std::string& path) {
    record("preloadEffect", {path});
}

void RecordingAudioBackend::unloadEffect(const std::string& path) {
    record("unloadEffect", {path});
}

unsigned int RecordingAudioBackend::playEffect(const std::string& path, bool loop) {
    record("playEffect", {path, boolText(loop)});
    // Each play takes the next number, even for a path already playing, so two plays of one sound
    // can be told apart when stopping them.
    return nextId_++;
}

void RecordingAudioBackend::stopEffect(unsigned int id) {
    record("stopEffect", {std::to_string(id)});
}

void RecordingAudioBackend::pauseEffect(unsigned int id) {
    record("pauseEffect", {std::to_string(id)});
}

void RecordingAudioBackend::resumeEffect(unsigned int id) {
    record("resumeEffect", {std::to_string(id)});
}

void RecordingAudioBackend::pauseAllEffects() {
    record("pauseAllEffects", {});
}
void RecordingAudioBackend::resumeAllEffects() {
    record("resumeAllEffects", {});
}
void RecordingAudioBackend::stopAllEffects() {
    record("stopAllEffects", {});
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    record("setEffectsVolume", {floatText(volume)});
    effectsVolume_ = volume;
}

void RecordingAudioBackend::shutdown() {
    record("shutdown", {});
    musicPlaying_ = false;
}

std::vector<std::string> RecordingAudioBackend::callTexts() const {
    std::vector<std::string> texts;
    texts.reserve(calls_.size());
    for (const Call& call : calls_)
        texts.push_back(call.text());
    return texts;
}

// Returns copies in call order, so the result stays valid while further calls are recorded.
std::vector<RecordingAudioBackend::Call> RecordingAudioBackend::callsNamed(
    const std::string& name) const {
    std::vector<Call> named;
    for (const Call& call : calls_)
        if (call.name == name)
            named.push_back(call);
    return named;
}

// --- AudioEngine ---------------------------------------------------------------------------

AudioEngine* AudioEngine::getInstance() {
    // Built on the first call and destroyed at program exit, together with the backend it owns.
    static AudioEngine instance;
    return &instance;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The previous backend is destroyed here, and shutdown is not called on it first. Passing null
    // leaves the engine without a backend.
    backend_ = std::move(backend);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (backend_)
        backend_->playMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    if (backend_)
        backend_->stopMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    if (backend_)
        backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (backend_)
        backend_->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return backend_ && backend_->isMusicPlaying();
}

// Volumes are fractions; values outside 0..1 are clamped so that the device never gets an
// amplification or a negative gain.
void AudioEngine::setBackgroundMusicVolume(float volume) {
    // The clamped value is stored even with no backend: 1.5 becomes 1 and -0.2 becomes 0.
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
    if (backend_)
        backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::preloadEffect(const std::string& path) {
    if (backend_)
        backend_->preloadEffect(path);
}

void AudioEngine::unloadEffect(const std::string& path) {
    if (backend_)
        backend_->unloadEffect(path);
}

unsigned int AudioEngine::playEffect(const std::string& path, bool loop) {
    // Without a backend there is no effect to name, so the id is 0.
    return backend_ ? backend_->playEffect(path, loop) : 0u;
}

void AudioEngine::stopEffect(unsigned int id) {
    if (backend_)
        backend_->stopEffect(id);
}

void AudioEngine::pauseEffect(unsigned int id) {
    if (backend_)
        backend_->pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned int id) {
    if (backend_)
        backend_->resumeEffect(id);
}

void AudioEngine::pauseAllEffects() {
    if (backend_)
        backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    if (backend_)
        backend_->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    if (backend_)
        backend_->stopAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
    if (backend_)
        backend_->setEffectsVolume(effectsVolume_);
}

// Shuts the device down; the backend stays installed (calls after this reach a closed
// device, which ignores them).
void AudioEngine::end() {
    if (backend_)
        backend_->shutdown();
}

}  // namespace engine
