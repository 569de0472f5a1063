#pragma once
// Named notifications: observers register a callback under (target, name) and posts call them in
// registration order. Meant for the main thread; other threads post through MainThreadQueue.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Called with the object passed to postNotification (nullptr when none).
using NotificationCallback = std::function<void(void* object)>;

class NotificationCenter {
  public:
    // The process-wide centre.
    static NotificationCenter& getInstance();

    // Registers callback for name on behalf of target (any non-owning key, usually the scene).
    // With a non-null sender only posts whose object equals sender reach it. A second registration of
    // the same (target, name, sender) is ignored. Observers added during a post miss that post.
    void addObserver(void* target, NotificationCallback callback, const std::string& name,
                     void* sender = nullptr);
    // Removes target's observers of name; one removed during a post is not called afterwards.
    void removeObserver(void* target, const std::string& name);
    // Removes every observer of target; returns how many there were.
    std::size_t removeAllObservers(void* target);
    // True when target observes name.
    bool hasObserver(void* target, const std::string& name) const;

    // Calls the observers of name in registration order, with a null object.
    void postNotification(const std::string& name);
    // Calls the observers of name with object (not owned; must live through the call).
    void postNotification(const std::string& name, void* object);
    // Posts a text payload: observers receive a pointer to a std::string valid during the call;
    // read it with stringFrom(object).
    void postNotification(const std::string& name, const std::string& text);

    // The text of a text payload posted as above; "" for a null object.
    static std::string stringFrom(void* object);

  private:
    struct Observer;
    NotificationCenter() = default;

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace engine
