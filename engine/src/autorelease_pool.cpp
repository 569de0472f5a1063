#include "engine/autorelease_pool.h"

#include <algorithm>

#include "engine/ref.h"

namespace engine {

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) {
    if (object) objects_.push_back(object);
}

void AutoreleasePool::clear() {
    // Objects autoreleased by destructors running here wait for the next clear. The two lists trade
    // places and keep their capacity, so a frame's clear allocates nothing.
    std::vector<Ref*> objects = std::move(spare_);
    objects.clear();
    objects.swap(objects_);
    for (Ref* object : objects) object->release();
    objects.clear();
    spare_ = std::move(objects);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
