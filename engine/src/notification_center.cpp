/*
 * Delivers named notifications to registered callbacks, synchronously and on the posting thread.
 * mutex_ guards observers_ and the removed flags but is released while a callback runs, so a
 * callback can register, remove or post without deadlock. Removal both erases an entry and flags
 * it, because a post already under way holds its own snapshot and learns of the removal only from
 * the flag.
 */
#include "engine/notification_center.h"

#include <algorithm>

namespace engine {

struct NotificationCenter::Observer {
    void* target;
    std::string name;
    // Null accepts a post with any object; otherwise the posted pointer must equal this one.
    void* sender;
    NotificationCallback callback;
    bool removed = false;  // set under the centre's mutex; read before each call
};

NotificationCenter& NotificationCenter::getInstance() {
    static NotificationCenter instance;
    return instance;
}

void NotificationCenter::addObserver(void* target, NotificationCallback callback, const std::string& name,
                                     void* sender) {
    if (!callback) return;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& observer : observers_) {
        // A repeated target, name and sender keeps the callback registered first; the new one is
        // dropped.
        if (observer->target == target && observer->name == name && observer->sender == sender) return;
    }
    observers_.push_back(std::make_shared<Observer>(Observer{target, name, sender, std::move(callback)}));
}

void NotificationCenter::removeObserver(void* target, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto gone = [&](const std::shared_ptr<Observer>& o) { return o->target == target && o->name == name; };
    // Flag before erasing: remove_if may leave moved-from pointers behind. The sender is not
    // compared, so every registration of this target under this name goes.
    for (auto& observer : observers_) {
        if (gone(observer)) observer->removed = true;
    }
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), gone), observers_.end());
}

std::size_t NotificationCenter::removeAllObservers(void* target) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto gone = [&](const std::shared_ptr<Observer>& o) { return o->target == target; };
    std::size_t count = 0;
    for (auto& observer : observers_) {
        if (gone(observer)) {
            observer->removed = true;
            ++count;
        }
    }
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), gone), observers_.end());
    return count;
}

bool NotificationCenter::hasObserver(void* target, const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(observers_.begin(), observers_.end(),
                       [&](const auto& o) { return o->target == target && o->name == name; });
}

void NotificationCenter::postNotification(const std::string& name) {
    postNotification(name, nullptr);
}

void NotificationCenter::postNotification(const std::string& name, void* object) {
    // Work on a snapshot that shares the observers: callbacks may add or remove observers (even
    // destroy their own scene) and the callback being run stays alive until it returns.
    std::vector<std::shared_ptr<Observer>> snapshot;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& observer : observers_) {
            if (observer->name == name && (observer->sender == nullptr || observer->sender == object)) {
                snapshot.push_back(observer);
            }
        }
    }
    for (const auto& observer : snapshot) {
        {
            // Checked again before each call, so if the first callback removes the second
            // observer, the second is skipped. The lock ends with this block, before the callback
            // runs.
            std::lock_guard<std::mutex> lock(mutex_);
            if (observer->removed) continue;
        }
        observer->callback(object);
    }
}

void NotificationCenter::postNotification(const std::string& name, const std::string& text) {
    // The pointer handed out refers to this local copy, so a callback must copy the text if it
    // needs it after returning.
    std::string payload = text;
    postNotification(name, static_cast<void*>(&payload));
}

std::string NotificationCenter::stringFrom(void* object) {
    // The pointer must come from the text overload or otherwise point to a std::string, since the
    // cast cannot check it. Null gives an empty string.
    return object ? *static_cast<const std::string*>(object) : std::string();
}

}  // namespace engine
