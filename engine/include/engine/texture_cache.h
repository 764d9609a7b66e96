#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/ref.h"
#include "engine/texture.h"

namespace engine {

// Textures keyed by path (the path as given, resolved against the resource root when
// relative). A missing or undecodable picture is logged and gives null; it never crashes.
//
// Asynchronous loads decode on a pool of loader threads (one per core, at most
// kMaxLoaderThreads). Completions are delivered on the main thread, in the order the requests
// were made, when the director calls processCompletions() at a frame; the callback receives
// the texture (null when the file could not be decoded). Requests for a picture that is
// already decoding share that decode.
class TextureCache {
  public:
    using Completion = std::function<void(Texture2D*)>;
    // Turns a full path into pixels; runs on a loader thread. The default reads the file.
    using Decoder = std::function<Image(const std::string& fullPath)>;
    static constexpr unsigned kMaxLoaderThreads = 16;

    TextureCache();
    ~TextureCache();

    // Loads at once (or returns the cached texture).
    Texture2D* addImage(const std::string& path);
    // Queues a background load. A texture that is already cached completes at the next frame.
    // \threadsafety main thread only; the callback runs on the main thread.
    void addImageAsync(const std::string& path, Completion done);
    // Starts decoding a picture that will be asked for soon, without a completion: a later
    // addImage or addImageAsync of the same key takes the decoded pixels instead of decoding
    // again. The pixels wait for that request however long it takes (a purge of unused
    // textures leaves them), and go when the cache is emptied.
    void prefetch(const std::string& path);
    Texture2D* textureForKey(const std::string& path) const;
    void removeTextureForKey(const std::string& path);
    void removeTexture(Texture2D* texture);
    // Drops every texture that nothing but the cache holds.
    void removeUnusedTextures();
    // The same for every key not in `wanted`, and drops the prefetched pixels of those keys
    // that no request waits for (a prefetch not yet started is not decoded at all): what a
    // game keeps decoded is then what it shows and what it said it will show soon.
    // Does nothing while the cache keeps every picture (below).
    void removeUnusedTexturesExcept(const std::set<std::string>& wanted);
    // Keeps every picture once decoded, whatever a game asks to release: more memory, fewer
    // decodes (for comparing the two). A cache of sizes only (below) keeps everything too: it
    // holds no pixels worth releasing.
    void setKeepsEveryPicture(bool keep) { keepsEveryPicture_ = keep; }
    bool keepsEveryPicture() const;
    void removeAllTextures();
    // Re-creates the backend objects of every texture (after the graphics context was lost).
    void reloadAllTextures();

    // Delivers finished background loads; called by the director at the start of a frame.
    void processCompletions();
    // Background loads requested and not yet delivered.
    std::size_t pendingAsyncCount() const;
    // Blocks until every decode queued so far (loads and prefetches) has finished, so the next
    // processCompletions() delivers every load. Hosts on virtual time call it before each
    // frame: their frames take no real time, and without it how many frames pass while a
    // picture decodes would depend on the machine. False when `limit` passed first (logged).
    bool waitUntilDecoded(std::chrono::milliseconds limit = std::chrono::seconds(60));
    // The same for the decodes that background loads wait for, prefetches left running: what
    // the next processCompletions() delivers is then fixed, while pictures decoded only in
    // case they are asked for go on decoding beside the frames. A synchronous load of one
    // still waits for it.
    bool waitUntilLoadsDecoded(std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Replaces the decoder for later loads, synchronous and asynchronous alike (tests slow it
    // down or count it); null restores the default. It takes precedence over sizes only.
    void setDecoder(Decoder decoder);
    // Later loads keep the size of each picture and not its pixels (Image::loadSizeOnly), for
    // hosts whose renderer never reads pixels: layout and hit tests need only the size, and a
    // process holding no pixels is much cheaper to fork. A texture without pixels that is
    // drawn by a renderer after all reads them from its file then.
    void setSizesOnly(bool sizesOnly);
    std::size_t cachedCount() const { return textures_.size(); }
    // Loader threads started so far.
    std::size_t loaderThreadCount() const;

    // Full path of a key: absolute paths stay, relative ones go under the resource root.
    static std::string fullPathFor(const std::string& path);

  private:
    // One picture being decoded, shared by the requests (and the prefetch) that want it.
    struct Decode {
        std::string fullPath;
        bool done = false;  // guarded by mutex_; once true the loaders no longer touch it
        Image image;
    };
    struct Request {
        std::string key;
        std::shared_ptr<Decode> decode;  // null: the texture was cached when asked for
        Completion done;
    };
    // The decode of a key that is running or waiting for its request; starts one if none.
    std::shared_ptr<Decode> decodeFor(const std::string& key);
    // Turns a finished decode into the cached texture of `key` (null when it failed).
    Texture2D* adopt(const std::string& key, Decode& decode);
    static void returnFreedMemory();
    // Forgets the prefetches of keys not in `wanted` that no request waits for.
    void dropUnwantedPrefetches(const std::set<std::string>& wanted);
    // The decoder of the next load. \threadsafety mutex_ held
    Decoder decoderInUse() const;
    void startLoaderIfNeeded();
    void loaderLoop();

    std::map<std::string, Texture2D*> textures_;  // each retained
    // Main thread: decodes not yet turned into textures, by key.
    std::map<std::string, std::shared_ptr<Decode>> decoding_;
    std::deque<Request> requests_;  // main thread: all pending, in request order
    bool keepsEveryPicture_ = false;

    mutable std::mutex mutex_;
    std::condition_variable wake_;                  // work for the loaders, or quit
    std::condition_variable decoded_;               // a decode finished
    std::deque<std::shared_ptr<Decode>> toDecode_;  // guarded by mutex_
    std::size_t undecoded_ = 0;                     // guarded by mutex_: queued or decoding
    unsigned idleLoaders_ = 0;                      // guarded by mutex_
    Decoder decoder_;                               // guarded by mutex_
    bool sizesOnly_ = false;                        // guarded by mutex_
    bool quit_ = false;                             // guarded by mutex_
    std::vector<std::thread> loaders_;
};

}  // namespace engine
