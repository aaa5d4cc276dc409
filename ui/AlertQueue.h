// The alert queue: every alarm and notice the user hears or sees goes through it.
//
// A raiser names an alert by its AlertId (0 deep, 1 shallow, 2 zone, 3 to 6 fish by size class,
// 7 and 8 the card logging warnings, 9 demo mode). RaiseAlert looks the id up in the catalogue,
// builds its sound (a stored sound record when one is readable, else the built-in table of the
// alarm style, or a silent tone while alarm sounds are off) and its text in the stored language,
// and posts it. The queue keeps the active alerts in descending priority, equal priorities in the
// order they were posted; whenever the head changes it stops the sound that plays, plays the new
// head's sound and pushes the alarm pop-up {2, 8, 0} while the head has a text (pops it when not).
// A held queue (Hold) goes on queueing, timing and removing alerts but neither sounds nor shows
// any: the software update page holds it while it is the whole display, and its release plays and
// shows the head of that moment as any change of the head would.
// A momentary alert (display time 0) leaves the list right after its post, without a refresh, so
// its sound plays on and the alert below stays silent until the head changes again; a timed one
// gets a one-shot EventGenerator timer owned by the Alarms server, whose id is the alert's
// sequence number. A sequence number is a serial number of the post with the alert id in its low
// bits, and never that of a live alert, so a timer removes only an alert of its own id, and never
// one that was posted after it unless the serial numbers have wrapped in between.
//
// Concurrency: the queue's Mutex guards the list, the counter, the pop-up byte and the play
// handle. Raisers run on the EventGenerator and Sonar tasks, the pop-up on the GroupManager's;
// Post drops the Mutex while it asks the EventGenerator for a timer. Under the Mutex the queue
// takes the tone generator's mutex (play and stop) and posts to the GroupManager; it never takes
// the screen Mutex, so the pop-up may take the queue's Mutex while it holds that one.
//
// Known limits: the serial numbers wrap after 4096 posts, so a timer whose alert has gone could
// still remove a later alert of the same id posted that many posts on within its display time.
// An AlertId outside 0 to 9 is ignored.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "kernel/Mutex.h"
#include "runtime/CountedObject.h"
#include "runtime/TextGroup.h"
#include "runtime/TextString.h"
#include "services/AudioServer.h"
#include "services/SoundSequence.h"
#include "services/ViewKey.h"

constexpr int AlertCount = 10;
// A sequence number: the post's serial number above the alert id's bits.
constexpr int AlertSequenceIdBits = 4;
constexpr int AlertSerialMask = (1 << (16 - AlertSequenceIdBits)) - 1;
static_assert(AlertCount <= 1 << AlertSequenceIdBits);
constexpr int32_t AlertDeep = 0;
constexpr int32_t AlertShallow = 1;
constexpr int32_t AlertZone = 2;
constexpr int32_t AlertFishFirst = 3;
constexpr int32_t AlertCardTenMinutes = 7;
constexpr int32_t AlertCardFiveMinutes = 8;
constexpr int32_t AlertDemoMode = 9;

// The ViewKey of the alarm pop-up.
constexpr ViewKey AlarmPopupKey{2, ViewKeyMiddle, 0};

// One row of the catalogue.
struct AlertDefinition {
    // The pop-up text; null for an alert that only sounds.
    const TextGroup* text;
    // 1: the sound does not interrupt a sound that already plays.
    int32_t yield;
    // Seconds until the alert removes itself; -1 until it is removed; 0 momentary.
    int16_t displayTime;
    // Higher first.
    int16_t priority;
    // The Audio server's built-in tables, one per alarm style.
    const SoundTableRow* const* sounds;
    int16_t supersededCount;
    const int32_t* superseded;
    // DataStorage key of a stored sound that replaces the built-in one; -1 none.
    int32_t storedSoundKey;
};

extern const AlertDefinition AlertCatalogue[AlertCount];

class Alert;
using AlertRef = CountedRef<Alert, DestroyObject>;

// An active alert, a node of the AlertList.
class Alert : public CountedObject {
public:
    int32_t alertId = 0;
    int32_t yield = 0;
    int16_t priority = 0;
    SoundSequenceRef sound;
    TextString text;
    int16_t sequence = 0;
    AlertRef next;
    AlertRef previous;
};

// A counted doubly linked list of alerts; unlinking a node clears its links, so no node keeps
// another alive once it has left. Not locked: the queue's Mutex guards it.
class AlertList {
public:
    ~AlertList() { Clear(); }

    // Links node in before before, or at the tail when before is null.
    void InsertBefore(Alert* node, Alert* before);
    void Unlink(Alert* node);
    // Unlinks the first node with the id (the sequence number); false when there is none.
    bool RemoveById(int32_t alertId);
    bool RemoveBySequence(int16_t sequence);
    Alert* First() const { return head.Get(); }
    void Clear();

    int16_t count = 0;
    AlertRef head;
    AlertRef tail;

private:
    // Unlinks the first node whose field equals key; false when there is none.
    template <typename Key>
    bool RemoveFirst(Key Alert::*field, Key key);
};

// What the queue reaches in the Audio server; tests put a recorder in.
struct AlertQueueLinks {
    void (*play)(const SoundSequence& sequence, uint8_t yield, int32_t& handle) = AudioClient::Play;
    void (*stop)(int32_t handle) = AudioStop;
};
// Not locked: before the tasks start (or, in a test, while none raises).
void SetAlertQueueLinks(const AlertQueueLinks& links);

class AlertQueue {
public:
    // The one queue: enabled, empty, counter 0.
    static AlertQueue& Instance();

    // Set by the program entry before the kernel starts; a disabled queue ignores posts.
    static void SetEnabled(bool enabled) { Instance().enabled = enabled ? 1 : 0; }
    static bool Enabled() { return Instance().enabled != 0; }

    // Inserts the alert (see the module comment) and refreshes when the head changed; drops a
    // momentary one at once and starts the timer of a timed one. Takes the queue Mutex, releases
    // it around the EventGenerator timer start (the server's mutex); task only; may switch tasks.
    void Post(int32_t alertId, int16_t priority, const SoundSequenceRef& sound, int32_t yield,
              const TextString& text, int16_t displayTime);
    // Removes the first alert with the id (the sequence number) and refreshes when the head
    // changed. Take the queue Mutex; task only; may switch tasks.
    void Remove(int32_t alertId);
    void RemoveByKey(int16_t sequence);
    // out = the head with a reference of its own, or null; taken under the queue Mutex, so the
    // node cannot be freed in between. Task only.
    void TakeHead(AlertRef& out);
    // Stops the sound, plays the head's and pushes or pops the pop-up; while held, stops the
    // sound and pops a pop-up that is shown. Called with the Mutex held; task only; may switch
    // tasks.
    void Refresh();
    // hold: the sound that plays stops and the pop-up goes; until the release nothing is played
    // or shown. Released: the head's sound and pop-up, as on a change of the head. Takes the
    // queue Mutex; task only; may switch tasks.
    void Hold(bool hold);

    MailboxAddress alarmsAddress;
    AlertList list;
    // The serial number of the next post.
    int16_t counter = 0;
    uint8_t popupShown = 0;
    uint8_t enabled = 1;
    uint8_t held = 0;
    Mutex mutex;
    int32_t playHandle = -1;

private:
    AlertQueue() = default;
    // The sequence number of a post of alertId: the next serial number whose sequence number no
    // node in the list has; the counter moves past it. Mutex held.
    int16_t NextSequence(int32_t alertId);
    // Under the queue Mutex, remove(key) on the list, then a refresh when the head changed.
    // Takes the queue Mutex; task only; may switch tasks.
    template <typename Key>
    void RemoveWith(bool (AlertList::*remove)(Key), Key key);
};

// Builds alert alertId from the catalogue with extra after its text and posts it. Takes
// DataStorage's mutex, the EventGenerator's (its audio settings) and then the queue's, each
// alone; task only; may switch tasks.
void RaiseAlert(int32_t alertId, const TextString& extra);
// RaiseAlert with a markup extra text (empty for the raisers' plain raise). Locks as RaiseAlert.
void RaiseAlertById(int32_t alertId, const char* extra = "");
// AlertQueue::Remove on the one queue. Locks as Remove.
void RemoveAlert(int32_t alertId);
