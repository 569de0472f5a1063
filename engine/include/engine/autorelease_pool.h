#pragma once
// The pool that drops the references handed over by Ref::autorelease at the end of each frame.

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// Main thread only. The director clears the pool at the end of every frame (and on reset).
class AutoreleasePool {
  public:
    // The process-wide pool.
    static AutoreleasePool& getInstance();

    // Takes over one reference to object.
    void addObject(Ref* object);
    // Releases every reference taken over so far (objects autoreleased meanwhile wait for the next clear).
    void clear();
    // True when the pool holds a reference to object.
    bool contains(const Ref* object) const;
    // Number of references held.
    std::size_t size() const { return objects_.size(); }

  private:
    AutoreleasePool() = default;
    std::vector<Ref*> objects_;
    std::vector<Ref*> spare_;  // the list the last clear emptied, kept for its capacity
};

}  // namespace engine
