/*
 * Intrusive reference counting: retain and release move an object's own count, the release that
 * brings it to zero deletes the object, and a global atomic tallies the objects now alive.
 */
#include "engine/ref.h"

#include <atomic>

#include "engine/assert.h"
#include "engine/autorelease_pool.h"
#include "engine/log.h"

namespace engine {

namespace {
std::atomic<int64_t> liveObjects{0};
}

Ref::Ref() {
    ++liveObjects;
}

Ref::~Ref() {
    --liveObjects;
}

void Ref::retain() {
    ++referenceCount_;
}

void Ref::release() {
    if (!ENGINE_ASSERT(referenceCount_ > 0, "release: a reference released once too often")) {
        log("engine", "release of an object with no references left");
        return;
    }
    // Nothing may touch the object after this line, as it may be gone.
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

int64_t Ref::getLiveObjectCount() {
    return liveObjects.load();
}

}  // namespace engine
