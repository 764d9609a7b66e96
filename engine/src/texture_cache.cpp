/*
 * Loads pictures once per path and keeps their textures, either at once or through background
 * loader threads. An asynchronous request queues a shared Decode, a loader fills its image, and
 * processCompletions turns it into a texture and runs the callback. The mutex guards what the
 * loaders share: the decode queue, the counters, the decoder settings and each Decode's result.
 * The maps of textures and of running decodes are used without it, so the loading and removing
 * methods belong on one thread.
 */
#include "engine/texture_cache.h"

#if EMBERVALE_WITH_SDL
#include <SDL_image.h>
#endif

#include <algorithm>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace engine {

namespace {

// hardware_concurrency may return 0 when the count is unknown; the clamp still allows one loader
// then.
unsigned loaderThreadLimit() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores, 1u, TextureCache::kMaxLoaderThreads);
}

}  // namespace

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    {
        // Setting quit_ under the lock keeps a loader from missing it between testing its wait
        // condition and going to sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    // A loader in the middle of a decode finishes it before it sees quit_; pictures still queued
    // are left undecoded. Joining first means no loader uses the members while they are destroyed.
    for (std::thread& loader : loaders_)
        loader.join();
    removeAllTextures();
}

std::string TextureCache::fullPathFor(const std::string& path) {
    return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* cached = textureForKey(path))
        return cached;
    if (auto it = decoding_.find(path); it != decoding_.end()) {
        // Already on its way: waiting for it is cheaper than decoding it twice.
        std::shared_ptr<Decode> decode = it->second;
        std::unique_lock<std::mutex> lock(mutex_);
        decoded_.wait(lock, [&decode] { return decode->done; });
        lock.unlock();
        // This takes the pixels before processCompletions does; a request still queued for the
        // same path then finds the texture in the cache.
        Texture2D* texture = adopt(path, *decode);
        if (!texture)
            log("TextureCache::addImage can not load the picture : %s", path.c_str());
        return texture;
    }
    std::string fullPath = fullPathFor(path);
    Decoder decoder;
    {
        // The decoder is copied under the lock but run outside it, so a slow decode here does not
        // hold up the loaders.
        std::lock_guard<std::mutex> lock(mutex_);
        decoder = decoderInUse();
    }
    Image image = decoder(fullPath);
    if (image.empty()) {
        log("TextureCache::addImage can not load the picture : %s", path.c_str());
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithImage(std::move(image), std::move(fullPath));
    // createWithImage returns an autoreleased texture; this reference is the cache's own, given up
    // by the remove methods.
    texture->retain();
    textures_[path] = texture;
    return texture;
}

// Gives every caller asking for the same key one shared Decode, so a prefetch followed by
// addImageAsync decodes the file once. The full path is resolved here, on the calling thread, and
// the loader only reads it.
std::shared_ptr<TextureCache::Decode> TextureCache::decodeFor(const std::string& key) {
    std::shared_ptr<Decode>& decode = decoding_[key];
    if (decode)
        return decode;
    decode = std::make_shared<Decode>();
    decode->fullPath = fullPathFor(key);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        toDecode_.push_back(decode);
        ++undecoded_;
    }
    startLoaderIfNeeded();
    wake_.notify_one();
    return decode;
}

void TextureCache::addImageAsync(const std::string& path, Completion done) {
    // A cached texture has nothing to decode: it is delivered at the next frame, in order.
    std::shared_ptr<Decode> decode = textures_.count(path) ? nullptr : decodeFor(path);
    requests_.push_back(Request{path, std::move(decode), std::move(done)});
}

void TextureCache::prefetch(const std::string& path) {
    if (!textures_.count(path))
        decodeFor(path);
}

void TextureCache::startLoaderIfNeeded() {
    std::lock_guard<std::mutex> lock(mutex_);
    // A thread is added only when the queue outnumbers the idle loaders. With one picture queued,
    // one idle loader is enough; with two queued and one idle, another starts if the limit allows.
    if (idleLoaders_ >= toDecode_.size() || loaders_.size() >= loaderThreadLimit())
        return;
#if EMBERVALE_WITH_SDL
    if (loaders_.empty()) {
        // SDL_image sets its decoders up on first use; that must not race between loaders.
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    }
#endif
    loaders_.emplace_back(&TextureCache::loaderLoop, this);
}

void TextureCache::loaderLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // The count changes only with the lock held, and wait gives the lock up while sleeping, so
        // startLoaderIfNeeded reads a consistent number.
        ++idleLoaders_;
        wake_.wait(lock, [this] { return quit_ || !toDecode_.empty(); });
        --idleLoaders_;
        if (quit_)
            return;
        std::shared_ptr<Decode> decode = std::move(toDecode_.front());
        toDecode_.pop_front();
        const Decoder decoder = decoderInUse();
        // Decoding runs unlocked so that several loaders can work at once; the local shared_ptr
        // keeps the Decode alive even if the cache drops it meanwhile.
        lock.unlock();
        Image image = decoder(decode->fullPath);
        lock.lock();
        decode->image = std::move(image);
        decode->done = true;
        // Counted down only once the result is stored, so undecoded_ covers both queued pictures
        // and those being decoded. Failed decodes count as done too, with an empty image.
        --undecoded_;
        decoded_.notify_all();
    }
}

// Turns a finished Decode into the cached texture, moving its pixels out. Callers must have seen
// done under the lock first, since the image is read here without it.
Texture2D* TextureCache::adopt(const std::string& key, Decode& decode) {
    // removeAllTextures may have dropped this Decode and a later load registered a new one under
    // the same key; comparing the pointers leaves the newer entry in place.
    if (auto it = decoding_.find(key); it != decoding_.end() && it->second.get() == &decode)
        decoding_.erase(it);
    // Must come before the empty test: when two requests share a Decode, the first one has moved
    // the image away and the second is served from the cache.
    if (Texture2D* cached = textureForKey(key))
        return cached;
    if (decode.image.empty())
        return nullptr;
    Texture2D* texture = Texture2D::createWithImage(std::move(decode.image), decode.fullPath);
    texture->retain();
    textures_[key] = texture;
    return texture;
}

// Delivers finished requests on the calling thread. If A and C are decoded but B is not, only A is
// delivered now; C waits behind B. A failed picture still gets its callback, with a null texture.
void TextureCache::processCompletions() {
    std::vector<Request> finished;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the decoded head of the queue is delivered, which keeps the request order.
        while (!requests_.empty() &&
               (!requests_.front().decode || requests_.front().decode->done)) {
            finished.push_back(std::move(requests_.front()));
            requests_.pop_front();
        }
    }
    // Callbacks run without the lock held: they may queue further loads.
    for (Request& request : finished) {
        Texture2D* texture =
            request.decode ? adopt(request.key, *request.decode) : textureForKey(request.key);
        if (!texture) {
            log("TextureCache::addImageAsync can not load the picture : %s", request.key.c_str());
        }
        // Held for the callback, which may empty the cache.
        RefPtr<Texture2D> keep(texture);
        if (request.done)
            request.done(texture);
    }
}

std::size_t TextureCache::pendingAsyncCount() const {
    return requests_.size();
}

// Waits for the loaders only: true means the pixels are ready, while textures and callbacks still
// need processCompletions.
bool TextureCache::waitUntilDecoded(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (decoded_.wait_for(lock, limit, [this] { return undecoded_ == 0; }))
        return true;
    log("TextureCache::waitUntilDecoded %zu picture(s) still decoding after %lld ms", undecoded_,
        static_cast<long long>(limit.count()));
    return false;
}

void TextureCache::setDecoder(Decoder decoder) {
    std::lock_guard<std::mutex> lock(mutex_);
    decoder_ = std::move(decoder);
}

void TextureCache::setSizesOnly(bool sizesOnly) {
    std::lock_guard<std::mutex> lock(mutex_);
    sizesOnly_ = sizesOnly;
}

// Called with mutex_ held, as it reads settings that other threads may use. A decoder set through
// setDecoder wins over the sizes-only choice.
TextureCache::Decoder TextureCache::decoderInUse() const {
    if (decoder_)
        return decoder_;
    return sizesOnly_ ? &Image::loadSizeOnly : &Image::load;
}

std::size_t TextureCache::loaderThreadCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return loaders_.size();
}

Texture2D* TextureCache::textureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& path) {
    auto it = textures_.find(path);
    if (it == textures_.end())
        return;
    Texture2D* texture = it->second;
    textures_.erase(it);
    texture->release();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture)
        return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            textures_.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference, so nobody else holds the texture.
        if (it->second->getReferenceCount() == 1) {
            Texture2D* texture = it->second;
            it = textures_.erase(it);
            texture->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    // Decodes still wanted by a pending request stay with that request; prefetched pixels go.
    decoding_.clear();
    // The map is emptied before any release, so it holds no pointer to a texture already
    // destroyed.
    auto textures = std::move(textures_);
    textures_.clear();
    for (auto& entry : textures)
        entry.second->release();
}

void TextureCache::reloadAllTextures() {
    // Dropping the stale backend objects is enough: each texture builds a new one at its next
    // draw, reading its file again when it no longer holds its pixels.
    for (auto& entry : textures_)
        entry.second->invalidateBackendHandle();
}

}  // namespace engine
