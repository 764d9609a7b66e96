#include "engine/ref.h"

#include <algorithm>
#include <atomic>

#include "engine/log.h"

namespace engine {

namespace {
// Atomic because textures may be created off the main thread by the background loader.
std::atomic<long> g_liveRefs{0};
}  // namespace

Ref::Ref() {
    ++g_liveRefs;
}

Ref::~Ref() {
    --g_liveRefs;
}

void Ref::retain() {
    ++refCount_;
}

void Ref::release() {
    if (refCount_ == 0) {
        // An over-release would otherwise delete the object a second time.
        log("Ref::release: object %p released more often than retained", static_cast<void*>(this));
        return;
    }
    if (--refCount_ == 0)
        delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

long Ref::liveCount() {
    return g_liveRefs.load();
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) {
    if (object)
        objects_.push_back(object);
}

void AutoreleasePool::drain() {
    // Destructors run during the drain may autorelease new objects; those land in the fresh
    // vector and survive until the next drain.
    std::vector<Ref*> batch;
    batch.swap(objects_);
    for (Ref* object : batch)
        object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
