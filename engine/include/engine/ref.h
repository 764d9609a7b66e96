#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Base of every engine object that is shared between owners: nodes, actions, textures,
// and game objects that must be scheduler or menu targets. A new Ref has a count of 1,
// owned by its creator; create() factories hand that reference to the autorelease pool.
class Ref {
  public:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Destroys the object when the count reaches zero.
    void release();
    // Hands one reference to the current autorelease pool, released at the end of the frame.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return refCount_; }

    // Number of Ref objects alive in the process; lets tests prove that scenes are freed.
    static long liveCount();

  private:
    unsigned int refCount_ = 1;
};

// Holds the references given by autorelease() and drops them when drained.
// The director drains it once per frame, after the frame's work.
class AutoreleasePool {
  public:
    static AutoreleasePool& instance();
    void add(Ref* object);
    // Releases every object added so far (objects added while draining are kept for next time).
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

  private:
    std::vector<Ref*> objects_;
};

// Intrusive smart pointer: retains on copy, releases on destruction.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Takes a new reference to `p` (the caller keeps its own).
    RefPtr(T* p) : p_(p) {
        if (p_)
            p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { reset(); }
    RefPtr& operator=(const RefPtr& o) {
        RefPtr(o).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        RefPtr(std::move(o)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* p) {
        RefPtr(p).swap(*this);
        return *this;
    }
    void reset() {
        if (p_)
            std::exchange(p_, nullptr)->release();
    }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* p) const { return p_ == p; }

  private:
    T* p_ = nullptr;
};

// A retaining array of Ref objects, in insertion order (the engine's "array").
template <class T>
class RefArray {
  public:
    explicit RefArray(std::size_t capacity = 0) { items_.reserve(capacity); }
    void push_back(T* p) { items_.emplace_back(p); }
    void insert(std::size_t i, T* p) { items_.insert(items_.begin() + i, RefPtr<T>(p)); }
    // Removes the first occurrence; true when found.
    bool remove(const T* p) {
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (it->get() == p) {
                items_.erase(it);
                return true;
            }
        }
        return false;
    }
    void removeAt(std::size_t i) { items_.erase(items_.begin() + i); }
    bool contains(const T* p) const {
        for (auto& it : items_)
            if (it.get() == p)
                return true;
        return false;
    }
    void clear() { items_.clear(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T* at(std::size_t i) const { return items_[i].get(); }
    T* operator[](std::size_t i) const { return items_[i].get(); }
    // A snapshot of the pointers, safe to iterate while the array changes.
    std::vector<T*> snapshot() const {
        std::vector<T*> out;
        out.reserve(items_.size());
        for (auto& it : items_)
            out.push_back(it.get());
        return out;
    }

  private:
    std::vector<RefPtr<T>> items_;
};

}  // namespace engine
