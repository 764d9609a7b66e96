#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/ref.h"
#include "engine/texture.h"

namespace engine {

// Textures keyed by path (the path as given, resolved against the resource root when
// relative). A missing or undecodable picture is logged and gives null; it never crashes.
//
// Asynchronous loads decode on one loader thread. Completions are delivered on the main
// thread, in the order the requests were made, when the director calls processCompletions()
// at a frame; the callback receives the texture (null when the file could not be decoded).
class TextureCache {
  public:
    using Completion = std::function<void(Texture2D*)>;
    // Turns a full path into pixels; runs on the loader thread. The default reads the file.
    using Decoder = std::function<Image(const std::string& fullPath)>;

    TextureCache();
    ~TextureCache();

    // Loads at once (or returns the cached texture).
    Texture2D* addImage(const std::string& path);
    // Queues a background load. A texture that is already cached completes at the next frame.
    // \threadsafety main thread only; the callback runs on the main thread.
    void addImageAsync(const std::string& path, Completion done);
    Texture2D* textureForKey(const std::string& path) const;
    void removeTextureForKey(const std::string& path);
    void removeTexture(Texture2D* texture);
    // Drops every texture that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    // Re-creates the backend objects of every texture (after the graphics context was lost).
    void reloadAllTextures();

    // Delivers finished background loads; called by the director at the start of a frame.
    void processCompletions();
    // Background loads requested and not yet delivered.
    std::size_t pendingAsyncCount() const;
    // Blocks until every background load requested so far is decoded, so the next
    // processCompletions() delivers them all. Hosts on virtual time call it before each frame:
    // their frames take no real time, and without it how many frames pass while a picture
    // decodes would depend on the machine. False when `limit` passed first (logged).
    bool waitUntilDecoded(std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Replaces the decoder for later loads (tests slow it down or count it); null restores
    // the default.
    void setDecoder(Decoder decoder);
    std::size_t cachedCount() const { return textures_.size(); }

    // Full path of a key: absolute paths stay, relative ones go under the resource root.
    static std::string fullPathFor(const std::string& path);

  private:
    struct Request {
        std::string key;
        std::string fullPath;
        Completion done;
        bool decoded = false;
        Image image;
    };
    void loaderLoop();

    std::map<std::string, Texture2D*> textures_;  // each retained

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable decoded_;  // a decode finished
    std::size_t undecoded_ = 0;        // guarded by mutex_: queued or being decoded
    Decoder decoder_;                  // guarded by mutex_
    std::deque<Request*> toDecode_;    // guarded by mutex_
    std::deque<Request*> requests_;    // main thread: all pending, in request order
    std::thread loader_;
    bool quit_ = false;  // guarded by mutex_
};

}  // namespace engine
