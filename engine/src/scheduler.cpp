/*
 * Runs per-frame update callbacks and keyed timers for reference-counted targets. A target has at
 * most one live entry, which retains it and holds its timers, its update callback and its pause
 * flag. While update walks copies of these lists, removing something just marks it dead, and purge
 * frees it once no update is running. That lets a callback unschedule itself or others without
 * leaving the walk with dangling pointers.
 */
#include "engine/scheduler.h"

#include <algorithm>

#include "engine/assert.h"
#include "engine/log.h"
#include "engine/ref.h"

namespace engine {

namespace {
// Frame times are sums of float steps; this keeps a timer that should fire on a frame from slipping to the
// next one through rounding.
constexpr double TIME_EPSILON = 1e-7;
}  // namespace

Scheduler::~Scheduler() {
    for (Entry* entry : entries_) {
        for (Timer* timer : entry->timers) delete timer;
        entry->target->release();
        delete entry;
    }
    entries_.clear();
}

// Skips dead entries, so a target unscheduled and scheduled again within one update gets a fresh
// entry while the old one waits for purge.
Scheduler::Entry* Scheduler::find(const Ref* target) const {
    for (Entry* entry : entries_) {
        if (!entry->dead && entry->target == target) return entry;
    }
    return nullptr;
}

// The paused flag counts just for a new entry; an existing one keeps its state. The retain here is
// given back by purge or the destructor.
Scheduler::Entry& Scheduler::obtain(Ref* target, bool paused) {
    if (Entry* entry = find(target)) return *entry;
    Entry* entry = new Entry();
    entry->target = target;
    entry->paused = paused;
    target->retain();
    entries_.push_back(entry);
    return *entry;
}

void Scheduler::schedule(const ScheduleCallback& callback, Ref* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    if (!ENGINE_ASSERT(target && callback, "schedule: no target or callback")) {
        log("engine", "schedule \"%s\": no target or callback; ignored", key.c_str());
        return;
    }
    Entry& entry = obtain(target, paused);
    const double safeInterval = interval > 0.f ? interval : 0.0;
    const double safeDelay = delay > 0.f ? delay : 0.0;
    for (Timer* timer : entry.timers) {
        // Scheduling a live key again changes its interval and delay; the callback, the repeat
        // count and the time already elapsed stay as they were.
        if (!timer->dead && timer->key == key) {
            timer->interval = safeInterval;
            timer->delay = safeDelay;
            return;
        }
    }
    Timer* timer = new Timer();
    timer->key = key;
    timer->callback = callback;
    timer->interval = safeInterval;
    timer->delay = safeDelay;
    timer->repeat = repeat;
    timer->waitingForDelay = safeDelay > 0.0;
    entry.timers.push_back(timer);
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (Timer* timer : entry->timers) {
        // Marked, not deleted, because update may be in the middle of this very timer; purge frees
        // it at once when no update is running.
        if (timer->key == key) timer->dead = true;
    }
    purge();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (Timer* timer : entry->timers) timer->dead = true;
    entry->hasUpdate = false;
    entry->update = nullptr;
    entry->dead = true;
    purge();
}

void Scheduler::unscheduleAll() {
    for (Entry* entry : entries_) {
        for (Timer* timer : entry->timers) timer->dead = true;
        entry->hasUpdate = false;
        entry->dead = true;
    }
    purge();
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    const Entry* entry = find(target);
    if (!entry) return false;
    for (const Timer* timer : entry->timers) {
        if (!timer->dead && timer->key == key) return true;
    }
    return false;
}

void Scheduler::scheduleUpdate(Ref* target, bool paused, const ScheduleCallback& callback) {
    if (!target || !callback) return;
    Entry& entry = obtain(target, paused);
    entry.update = callback;
    entry.hasUpdate = true;
}

void Scheduler::unscheduleUpdate(Ref* target) {
    Entry* entry = find(target);
    if (!entry) return;
    entry->hasUpdate = false;
    purge();
}

void Scheduler::pauseTarget(Ref* target) {
    if (Entry* entry = find(target)) entry->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    const Entry* entry = find(target);
    return entry && entry->paused;
}

std::size_t Scheduler::getTimerCount() const {
    std::size_t count = 0;
    for (const Entry* entry : entries_) {
        if (entry->dead) continue;
        for (const Timer* timer : entry->timers) count += timer->dead ? 0 : 1;
    }
    return count;
}

void Scheduler::update(float dt) {
    // A depth count, not a flag: a callback may run update again, and purge has to wait for the
    // outermost one.
    ++updating_;
    // The walk copies the lists it walks into buffers kept from the last frame, so a frame allocates
    // nothing; an update run from inside a callback finds them taken and makes its own.
    std::vector<Entry*> snapshot;
    std::vector<Timer*> timers;
    snapshot.swap(entriesScratch_);
    timers.swap(timersScratch_);
    // Entries created by a callback are not in this copy and wait for the next update. Timers are
    // copied later, entry by entry, so one that an update callback adds to an entry already listed
    // is stepped in this same update.
    snapshot.assign(entries_.begin(), entries_.end());
    for (Entry* entry : snapshot) {
        if (entry->dead || entry->paused || !entry->hasUpdate) continue;
        // Runs a copy, because the callback may replace or clear entry->update while it is still
        // executing.
        const ScheduleCallback callback = entry->update;
        callback(dt);
    }
    for (Entry* entry : snapshot) {
        if (entry->dead) continue;
        timers.assign(entry->timers.begin(), entry->timers.end());
        for (Timer* timer : timers) {
            // Checked before each timer, since the previous callback may have paused or
            // unscheduled the target.
            if (entry->dead || entry->paused) break;
            if (timer->dead) continue;
            timer->elapsed += dt;
            const double due = timer->waitingForDelay ? timer->delay : timer->interval;
            if (timer->elapsed + TIME_EPSILON < due) continue;
            const double fired = timer->elapsed;
            // Starts again from zero without carrying a remainder, so a long frame fires once:
            // with an interval of 0.1 and a step of 0.35, the callback runs one time and receives
            // 0.35.
            timer->elapsed = 0.0;
            timer->waitingForDelay = false;
            ++timer->timesFired;
            // repeat counts the calls after the first: 0 fires once, and 2 fires three times, as
            // the third call makes timesFired 3, which is more than 2.
            if (timer->repeat != REPEAT_FOREVER && timer->timesFired > timer->repeat) {
                // Finished before its call, so the callback may schedule the same key afresh.
                timer->dead = true;
            }
            const ScheduleCallback callback = timer->callback;
            callback(float(fired));
        }
    }
    entriesScratch_.swap(snapshot);
    timersScratch_.swap(timers);
    --updating_;
    purge();
}

void Scheduler::purge() {
    if (updating_ > 0) return;
    std::vector<Ref*> released;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry* entry = *it;
        auto& timers = entry->timers;
        for (auto t = timers.begin(); t != timers.end();) {
            if ((*t)->dead || entry->dead) {
                delete *t;
                t = timers.erase(t);
            } else {
                ++t;
            }
        }
        // An entry left with neither timers nor an update is dropped as well, and its pause state
        // goes with it.
        if (entry->dead || (timers.empty() && !entry->hasUpdate)) {
            released.push_back(entry->target);
            delete entry;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    // The caller may be a method of the target itself: let it go at the end of the frame.
    for (Ref* target : released) target->autorelease();
}

}  // namespace engine
