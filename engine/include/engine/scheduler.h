#pragma once
// Timers and per-frame update callbacks, advanced once a frame by the director.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/node.h"

namespace engine {

class Ref;

// Timer rule: each frame a timer adds the frame's dt to its elapsed time; when that reaches its interval
// it fires once with dt = the elapsed time and restarts from 0 (no catch-up). Interval 0 fires every
// frame. With a delay, the first firing waits for the delay instead. A timer fires repeat + 1 times.
// Targets are retained while they have timers. Main thread only; scheduling or unscheduling from inside
// a callback is safe (new timers start counting next frame).
class Scheduler {
  public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Schedules callback under (target, key). An existing timer with that key only takes the new interval
    // and delay (the callback, repeat count and elapsed time stay).
    void schedule(const ScheduleCallback& callback, Ref* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void unschedule(const std::string& key, Ref* target);
    // Every timer and the update callback of target.
    void unscheduleAllForTarget(Ref* target);
    // Everything.
    void unscheduleAll();
    bool isScheduled(const std::string& key, const Ref* target) const;
    // A callback run every frame before the timers (one per target; scheduling again replaces it).
    void scheduleUpdate(Ref* target, bool paused, const ScheduleCallback& callback);
    void unscheduleUpdate(Ref* target);
    // Paused targets' timers and updates neither run nor count time.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;
    // Runs updates, then timers, for a frame of dt seconds.
    void update(float dt);
    // Number of live timers (tests).
    std::size_t getTimerCount() const;

  private:
    struct Timer {
        std::string key;
        ScheduleCallback callback;
        double interval = 0.0;
        double delay = 0.0;
        double elapsed = 0.0;
        unsigned repeat = 0;
        unsigned timesFired = 0;
        bool waitingForDelay = false;
        bool dead = false;
    };
    struct Entry {
        Ref* target = nullptr;
        std::vector<Timer*> timers;
        ScheduleCallback update;
        bool hasUpdate = false;
        bool paused = false;
        bool dead = false;
    };
    Entry* find(const Ref* target) const;
    Entry& obtain(Ref* target, bool paused);
    void purge();

    std::vector<Entry*> entries_;
    // update's copies of the lists it walks, kept for their capacity.
    std::vector<Entry*> entriesScratch_;
    std::vector<Timer*> timersScratch_;
    int updating_ = 0;
};

}  // namespace engine
