/*
 * Keeps the active alerts in a counted, priority-ordered doubly linked list and turns each change
 * of its head into sound and pop-up calls. RaiseAlert builds an alert from the catalogue and calls
 * Post, which keeps or replaces an alert of the same id, inserts it after every node of equal or
 * higher priority and gives it a sequence number. Post's insertion, the removals and Hold call
 * Refresh, the only code here that stops, plays, pushes or pops.
 */
#include "ui/AlertQueue.h"

#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorServer.h"
#include "windowing/GroupManagerClient.h"

namespace {

AlertQueueLinks links;

constexpr int16_t SilentToneMs = 1;
constexpr int32_t MillisecondsPerSecond = 1000;

// One tone of 0 Hz for 1 ms: what an alert plays while alarm sounds are off.
void BuildSilentSound(SoundSequenceRef& out)
{
    out = new SoundSequence;
    if (out) out->Append(new ToneElement(0, SilentToneMs));
}

}  // namespace

void SetAlertQueueLinks(const AlertQueueLinks& newLinks) { links = newLinks; }

// --- AlertList -----------------------------------------------------------------------------------

void AlertList::InsertBefore(Alert* node, Alert* before)
{
    if (node == nullptr) return;
    // A null before appends; this is how Post places an alert below every equal or higher
    // priority. Example: with A(20) and B(10), C(10) scans past both and lands after B.
    if (before == nullptr) {
        node->previous = tail;
        if (tail)
            tail->next = node;
        else
            head = node;
        tail = node;
    } else {
        node->next = before;
        node->previous = before->previous;
        if (before->previous)
            before->previous->next = node;
        else
            head = node;
        before->previous = node;
    }
    ++count;
}

void AlertList::Unlink(Alert* node)
{
    if (node == nullptr) return;
    // Keeps the node alive while the list lets go of it.
    AlertRef keep = node;
    // Dropping the previous node's (or the head's) reference can free the node; the local
    // reference keeps node->next readable for the step below.
    if (node->previous)
        node->previous->next = node->next;
    else
        head = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else
        tail = node->previous;
    node->next.Release();
    node->previous.Release();
    --count;
}

template <typename Key>
bool AlertList::RemoveFirst(Key Alert::*field, Key key)
{
    for (Alert* node = head.Get(); node != nullptr; node = node->next.Get()) {
        if (node->*field == key) {
            Unlink(node);
            return true;
        }
    }
    return false;
}

bool AlertList::RemoveById(int32_t alertId) { return RemoveFirst(&Alert::alertId, alertId); }

bool AlertList::RemoveBySequence(int16_t sequence) { return RemoveFirst(&Alert::sequence, sequence); }

void AlertList::Clear()
{
    while (head) Unlink(head.Get());
}

// --- AlertQueue ----------------------------------------------------------------------------------

AlertQueue& AlertQueue::Instance()
{
    static AlertQueue queue;
    return queue;
}

void AlertQueue::Post(int32_t alertId, int16_t priority, const SoundSequenceRef& sound, int32_t yield,
                      const TextString& text, int16_t displayTime)
{
    mutex.Lock();
    if (!enabled) {
        mutex.Unlock();
        return;
    }
    // Holding a reference to the old head keeps its address from being reused by the new node, so
    // the pointer comparison below is sound.
    const AlertRef oldHead = list.head;
    bool active = false;
    for (Alert* node = list.First(); node != nullptr;) {
        Alert* next = node->next.Get();
        if (node->alertId == alertId) {
            // An identical repost keeps the node and its sequence number; the fresh sequence and
            // any timer started with it then match no live node.
            if (node->priority == priority && node->yield == yield && node->text.Equals(text)) {
                active = true;
                break;
            }
            // An alert of the same id but with other fields is unlinked and posted anew below, so
            // each id has at most one node.
            list.Unlink(node);
        }
        node = next;
    }
    const int16_t sequence = NextSequence(alertId);
    if (!active) {
        Alert* before = list.First();
        while (before != nullptr && before->priority >= priority) before = before->next.Get();
        AlertRef alert = new Alert;
        if (alert) {
            alert->alertId = alertId;
            alert->yield = yield;
            alert->priority = priority;
            alert->sound = sound;
            alert->text = text;
            alert->sequence = sequence;
            list.InsertBefore(alert.Get(), before);
        }
    }
    // Example: with deep (10) at the head, a post of shallow (20) becomes the head, and Refresh
    // stops deep's sound and plays shallow's.
    if (list.head.Get() != oldHead.Get()) Refresh();
    if (displayTime == 0) {
        list.RemoveById(alertId);
    } else if (displayTime > 0) {
        // The owner is copied while the lock is held; the lock is then dropped so the queue Mutex
        // is not held while the EventGenerator's is taken, and it is retaken only to match the
        // final unlock.
        const MailboxAddress owner = alarmsAddress;
        mutex.Unlock();
        EventGeneratorStartTimer(displayTime * MillisecondsPerSecond, sequence, owner);
        mutex.Lock();
    }
    mutex.Unlock();
}

int16_t AlertQueue::NextSequence(int32_t alertId)
{
    // At most one node per id is in the list, so this skips one serial number at most.
    for (;;) {
        // Example: counter 5 and alert 3 give sequence 5 * 16 + 3 = 83 and counter 6; a counter of
        // 4095 wraps to 0.
        const int serial = counter & AlertSerialMask;
        counter = static_cast<int16_t>((serial + 1) & AlertSerialMask);
        const auto sequence = static_cast<int16_t>((serial << AlertSequenceIdBits) | alertId);
        bool live = false;
        for (const Alert* node = list.First(); node != nullptr && !live; node = node->next.Get())
            live = node->sequence == sequence;
        if (!live) return sequence;
    }
}

template <typename Key>
void AlertQueue::RemoveWith(bool (AlertList::*remove)(Key), Key key)
{
    MutexGuard guard(mutex);
    const AlertRef oldHead = list.head;
    (list.*remove)(key);
    if (list.head.Get() != oldHead.Get()) Refresh();
}

void AlertQueue::Remove(int32_t alertId) { RemoveWith(&AlertList::RemoveById, alertId); }

void AlertQueue::RemoveByKey(int16_t sequence) { RemoveWith(&AlertList::RemoveBySequence, sequence); }

void AlertQueue::TakeHead(AlertRef& out)
{
    MutexGuard guard(mutex);
    out = list.head;
}

void AlertQueue::Hold(bool hold)
{
    MutexGuard guard(mutex);
    held = hold ? 1 : 0;
    Refresh();
}

void AlertQueue::Refresh()
{
    // The playing sound stops on every refresh, so only the head's sound plays; a head without a
    // sound leaves silence.
    if (links.stop) links.stop(playHandle);
    Alert* head = held ? nullptr : list.First();
    if (head != nullptr) {
        if (head->sound && links.play) links.play(*head->sound, static_cast<uint8_t>(head->yield), playHandle);
        if (head->text.Length() > 0) {
            // Returns with the byte set, so the pop below runs only after a refresh that finds no
            // unheld head with a text.
            popupShown = 1;
            GroupManagerClient().PushOverlay(AlarmPopupKey);
            return;
        }
    }
    if (popupShown) {
        popupShown = 0;
        GroupManagerClient().PopOverlay(AlarmPopupKey);
    }
}

// --- Raising -------------------------------------------------------------------------------------

void RaiseAlert(int32_t alertId, const TextString& extra)
{
    if (alertId < 0 || alertId >= AlertCount) return;
    const AlertDefinition& definition = AlertCatalogue[alertId];
    int32_t language = 0;
    LoadLanguage(language);

    RecordStream stored;
    const bool storedRead = definition.storedSoundKey != -1 &&
                            DataStorageReadRecord(definition.storedSoundKey, 0, stored) == DataStorageDone;
    AudioSettings settings;
    {
        EventGeneratorServer& generator = EventGeneratorServer::Instance();
        // The settings are copied under the EventGenerator's mutex, which is dropped before the
        // queue's is taken.
        MutexGuard guard(generator.mutex);
        settings = generator.audioSettings;
    }
    SoundSequenceRef sound;
    if (!settings.alarmSounds) {
        BuildSilentSound(sound);
    } else if (storedRead) {
        ReadSoundSequence(stored, sound);
    } else {
        const bool known = settings.alarmStyle >= 0 && settings.alarmStyle < AlarmStyleCount;
        BuildSoundFromTable(definition.sounds[known ? settings.alarmStyle : 0], sound);
    }

    // Superseded alerts go first; each removal takes the queue Mutex and refreshes on its own.
    for (int i = 0; i < definition.supersededCount; ++i) RemoveAlert(definition.superseded[i]);

    TextString text = definition.text != nullptr ? definition.text->String(language) : TextString();
    if (extra.Length() > 0) text.Append(extra);
    AlertQueue::Instance().Post(alertId, definition.priority, sound, definition.yield, text, definition.displayTime);
}

void RaiseAlertById(int32_t alertId, const char* extra) { RaiseAlert(alertId, TextString::FromCString(extra)); }

void RemoveAlert(int32_t alertId) { AlertQueue::Instance().Remove(alertId); }
