#pragma once
// Intrusive reference counting for engine objects (nodes, actions, textures, frames, listeners).

#include <cstdint>

namespace engine {

// A reference-counted object. It starts with a count of 1 owned by whoever created it; factories hand
// that reference to the autorelease pool, so an object nobody retains is freed at the end of the frame.
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Adds one reference.
    void retain();
    // Drops one reference; the object is deleted when the count reaches 0.
    void release();
    // Hands one reference to the autorelease pool, which drops it when the director clears the pool
    // (at the end of the current frame). Returns this.
    Ref* autorelease();
    // The current number of references.
    unsigned getReferenceCount() const { return referenceCount_; }

    // Number of Ref objects alive in the process (leak checks in tests).
    static int64_t getLiveObjectCount();

  protected:
    Ref();

  private:
    unsigned referenceCount_ = 1;
};

// Releases the reference it holds when it goes out of scope; retains on copy.
template <typename T>
class RefPtr {
  public:
    RefPtr() = default;
    // Takes a new reference to p (p may be null).
    explicit RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : p_(o.p_) {
        if (p_) p_->retain();
    }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    RefPtr& operator=(RefPtr o) noexcept {
        T* t = p_;
        p_ = o.p_;
        o.p_ = t;
        return *this;
    }
    ~RefPtr() {
        if (p_) p_->release();
    }
    // Replaces the held object (retaining the new one first).
    void reset(T* p = nullptr) { RefPtr(p).swap(*this); }
    void swap(RefPtr& o) noexcept {
        T* t = p_;
        p_ = o.p_;
        o.p_ = t;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    T* p_ = nullptr;
};

}  // namespace engine
