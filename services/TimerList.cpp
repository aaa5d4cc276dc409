/*
 * Keeps the EventGenerator's timers as subscriber-list entries whose context is a counted
 * TimerEntry. Starts turn milliseconds into 20 ms ticks and add an entry. Cancels search by key,
 * owner and kind. RunTimers, called once per tick, sends each due timer's notice to its owner's
 * mailbox. EventTimer sits on one TimerList and cancels its previous one-shot before it starts the
 * next id.
 */
#include "services/TimerList.h"

#include <algorithm>
#include <climits>

#include "kernel/MailboxRegistry.h"
#include "services/EventGeneratorMessages.h"

namespace {

TimerEntry* EntryOf(const Subscriber& s) { return static_cast<TimerEntry*>(s.context.Get()); }

// tickCount + delay without overflowing: a due tick past the int range can never be reached.
int32_t DueTick(int32_t tickCount, int32_t delayTicks)
{
    // The sum is taken in long long, then clamped. For example, tick 2147483000 plus 1000 ticks
    // clamps to INT_MAX, so that timer fires only when the count reaches INT_MAX.
    long long due = static_cast<long long>(tickCount) + delayTicks;
    return static_cast<int32_t>(std::min<long long>(due, INT_MAX));
}

}  // namespace

TimerList::TimerList() : entries_(TimerListCapacity) {}

bool TimerList::StartOneShot(int32_t ms, int16_t id, const MailboxAddress& owner, int32_t tickCount)
{
    return Start(id, 0, ms / TimerTickMs, owner, tickCount);
}

bool TimerList::StartPeriodic(int32_t ms, const MailboxAddress& owner, int32_t tickCount)
{
    // The key stays ms as given while the period is clamped: ms 5 gives key 5, period 20 and a
    // first delay of 1 tick.
    int32_t period = std::max(ms, TimerTickMs);
    return Start(ms, period, period / TimerTickMs, owner, tickCount);
}

bool TimerList::Start(int key, int32_t periodMs, int32_t delayTicks, const MailboxAddress& owner, int32_t tickCount)
{
    if (entries_.Count() >= entries_.Capacity()) return false;
    TimerEntryRef entry = new TimerEntry(periodMs, DueTick(tickCount, delayTicks));
    if (!entry) return false;
    return entries_.Add(key, owner, entry.Get());
}

bool TimerList::CancelOneShot(int16_t id, const MailboxAddress& owner) { return Cancel(id, false, owner); }

bool TimerList::CancelPeriodic(int32_t ms, const MailboxAddress& owner) { return Cancel(ms, true, owner); }

bool TimerList::Cancel(int key, bool periodic, const MailboxAddress& owner)
{
    for (int16_t i = 0; i < entries_.Count(); ++i) {
        const Subscriber& s = entries_.At(i);
        if (s.key == key && s.address.Equals(owner) && (EntryOf(s)->periodMs != 0) == periodic) {
            entries_.RemoveAt(i);
            return true;
        }
    }
    return false;
}

void TimerList::RunTimers(int32_t tickCount)
{
    for (int16_t i = 0; i < entries_.Count(); ++i) {
        const Subscriber& s = entries_.At(i);
        TimerEntry* timer = EntryOf(s);
        if (tickCount < timer->dueTick) continue;
        // The owner is copied before RemoveAt can overwrite the slot that s refers to.
        MailboxAddress owner = s.address;
        MessageRef notice;
        if (timer->periodMs != 0) {
            // The next due tick counts from this tick, not from the old due tick, so a late tick
            // brings no catch-up firings. A 100 ms period fired at tick 12 is next due at tick 17.
            timer->dueTick = DueTick(tickCount, timer->periodMs / TimerTickMs);
            notice = new TimerTickNotice(timer->periodMs);
        } else {
            notice = new TimerExpiredNotice(static_cast<int16_t>(s.key));
            entries_.RemoveAt(i);
        }
        if (notice) MailboxRegistry::Send(owner, notice, TimerNoticeTimeoutMs);
    }
}

bool EventTimer::Start(TimerList& timers, int32_t ms, const MailboxAddress& owner, int32_t tickCount)
{
    timers.CancelOneShot(id_, owner);
    // The id wraps through the int16_t cast, so 32767 goes on to -32768.
    id_ = static_cast<int16_t>(id_ + 1);
    armed_ = timers.StartOneShot(ms, id_, owner, tickCount);
    return armed_;
}

void EventTimer::Cancel(TimerList& timers, const MailboxAddress& owner)
{
    timers.CancelOneShot(id_, owner);
    armed_ = false;
}

bool EventTimer::Expired(int16_t id)
{
    if (!armed_ || id != id_) return false;
    armed_ = false;
    return true;
}
