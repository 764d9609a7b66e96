#include "engine/texture_cache.h"

#include <vector>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace engine {

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (loader_.joinable())
        loader_.join();
    // The loader has stopped, so every request (decoded or not) belongs to this thread now.
    for (Request* request : requests_)
        delete request;
    requests_.clear();
    toDecode_.clear();
    removeAllTextures();
}

std::string TextureCache::fullPathFor(const std::string& path) {
    return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* cached = textureForKey(path))
        return cached;
    std::string fullPath = fullPathFor(path);
    Image image = Image::load(fullPath);
    if (image.empty()) {
        log("TextureCache::addImage can not load the picture : %s", path.c_str());
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithImage(std::move(image), std::move(fullPath));
    texture->retain();
    textures_[path] = texture;
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, Completion done) {
    auto* request = new Request{path, fullPathFor(path), std::move(done), false, {}};
    requests_.push_back(request);
    if (textures_.count(path)) {
        // Nothing to decode; delivered with the cached texture at the next frame, in order.
        std::lock_guard<std::mutex> lock(mutex_);
        request->decoded = true;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        toDecode_.push_back(request);
        ++undecoded_;
    }
    if (!loader_.joinable())
        loader_ = std::thread(&TextureCache::loaderLoop, this);
    wake_.notify_one();
}

void TextureCache::loaderLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || !toDecode_.empty(); });
        if (quit_)
            return;
        Request* request = toDecode_.front();
        toDecode_.pop_front();
        const std::string fullPath = request->fullPath;
        const Decoder decoder = decoder_;
        lock.unlock();
        Image image = decoder ? decoder(fullPath) : Image::load(fullPath);
        lock.lock();
        request->image = std::move(image);
        request->decoded = true;
        --undecoded_;
        decoded_.notify_all();
    }
}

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

void TextureCache::processCompletions() {
    std::vector<Request*> finished;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the decoded head of the queue is delivered, which keeps the request order.
        while (!requests_.empty() && requests_.front()->decoded) {
            finished.push_back(requests_.front());
            requests_.pop_front();
        }
    }
    // Callbacks run without the lock held: they may queue further loads.
    for (Request* request : finished) {
        Texture2D* texture = textureForKey(request->key);
        if (!texture && !request->image.empty()) {
            texture = Texture2D::createWithImage(std::move(request->image), request->fullPath);
            texture->retain();
            textures_[request->key] = texture;
        }
        if (!texture) {
            log("TextureCache::addImageAsync can not load the picture : %s", request->key.c_str());
        }
        // Held for the callback, which may empty the cache.
        RefPtr<Texture2D> keep(texture);
        if (request->done)
            request->done(texture);
        delete request;
    }
}

std::size_t TextureCache::pendingAsyncCount() const {
    return requests_.size();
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
