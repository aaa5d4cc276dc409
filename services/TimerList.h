// The EventGenerator's timers: one-shot and periodic timers for any task, counted in 20 ms
// EventGenerator ticks, and the one shared event timer.
//
// Each timer is an entry of a subscriber list of 50: the key (a one-shot's 16-bit id, or a
// periodic timer's period in ms as the owner gave it), the owner's mailbox and a TimerEntry with
// the period and the due tick. At each tick every entry whose due tick is reached fires in list
// order; a fired one-shot is removed, which moves the last entry into its place, and that entry
// is examined next. A start that finds the list full (or the heap exhausted) reports false and
// adds nothing. Cancels match the kind as well as key and owner, so a one-shot with id 100 and a
// 100 ms periodic timer of the same owner are told apart. Limits: a due tick is saturated at the
// largest int, so a timer that long never fires; the tick count itself is the caller's and is
// not expected to wrap.
//
// Not locked: the EventGenerator's server holds its mutex around every call. Task only, never on
// an interrupt path (entries and notices come from the arena heap, which takes the kernel lock).
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "kernel/SubscriberList.h"
#include "runtime/CountedObject.h"

constexpr int TimerListCapacity = 50;
constexpr int TimerTickMs = 20;
constexpr int TimerNoticeTimeoutMs = 12000;

class TimerEntry : public CountedObject {
public:
    TimerEntry(int32_t periodMs, int32_t dueTick) : periodMs(periodMs), dueTick(dueTick) {}
    // 0 for a one-shot timer.
    int32_t periodMs;
    int32_t dueTick;
};

using TimerEntryRef = CountedRef<TimerEntry, DestroyObject>;

class TimerList {
public:
    TimerList();
    TimerList(const TimerList&) = delete;
    TimerList& operator=(const TimerList&) = delete;

    // A one-shot timer due at tickCount + ms / 20 (so 0 to 19 ms fire at the next tick); on
    // expiry the owner gets a TimerExpiredNotice with id. False when it did not fit. Never
    // switches tasks.
    bool StartOneShot(int32_t ms, int16_t id, const MailboxAddress& owner, int32_t tickCount);
    // A periodic timer of max(ms, 20) ms, keyed by ms as given; at each expiry the owner gets a
    // TimerTickNotice with the period. False when it did not fit. Never switches tasks.
    bool StartPeriodic(int32_t ms, const MailboxAddress& owner, int32_t tickCount);
    // Remove the first one-shot of (id, owner), or periodic timer of (ms as given at the start,
    // owner); false when there is none. Never switches tasks.
    bool CancelOneShot(int16_t id, const MailboxAddress& owner);
    bool CancelPeriodic(int32_t ms, const MailboxAddress& owner);

    // The tick's timer step, given the tick count already raised for this tick. Sends with a
    // 12000 ms time-out and ignores the result; may switch tasks (a send wakes the owner).
    void RunTimers(int32_t tickCount);

    int Count() const { return entries_.Count(); }

private:
    bool Start(int key, int32_t periodMs, int32_t delayTicks, const MailboxAddress& owner, int32_t tickCount);
    bool Cancel(int key, bool periodic, const MailboxAddress& owner);

    SubscriberList entries_;
};

// The one shared timer whose expiry raises the EventGenerator's event 0. Each start takes the
// next id, so an expiry of an earlier start, even one already queued, is told from the current
// one. Restarting or cancelling also removes the earlier entry from the list, so a timer that is
// restarted often never fills it. Raising the event is the server's; this keeps the id and the
// armed flag. Lock as TimerList.
class EventTimer {
public:
    // Starts a one-shot timer of ms with the next id for owner (the server's own mailbox) and
    // arms it; false, and not armed, when it did not fit.
    bool Start(TimerList& timers, int32_t ms, const MailboxAddress& owner, int32_t tickCount);
    void Cancel(TimerList& timers, const MailboxAddress& owner);
    // For a TimerExpiredNotice that reached the owner: true, and disarmed, when the timer is
    // armed and id is the current one; the event is then due.
    bool Expired(int16_t id);

    int16_t Id() const { return id_; }
    bool Armed() const { return armed_; }

private:
    int16_t id_ = 0;
    bool armed_ = false;
};
