// The EventGenerator (server 25, task "EventGenerator"): turns the 20 ms host tick into the
// system's time services and fans the sonar notices out to the screens.
//
// The host tick thread posts a tick message to the server's own mailbox inside its interrupt;
// the task then runs the upload steps, the timers, the blink, the voltage and seconds counters,
// the demo watch and the load-adaptive refresh event. Timers and subscribers are direct calls
// under the server's mutex from any task. Generator events are delivered to a copy of the
// subscriber list with the mutex released, since a screen's event operation may call back in
// (timers, subscriptions); then the GroupManager is asked to redraw, once a raise for each owner
// among the screens served. The owner a pane carries is not a mailbox anyone serves, so the
// request goes to the GroupManager, never to the owner.
//
// Locks: the server's mutex guards its own fields only. The sonar engine, the sensor monitor and
// every other server are called with it released, because the Sonar task calls into the
// EventGenerator holding the engine's mutex. The demo watch's mutex nests inside the server's.
// The upload receiver's fields are written by the serial callback on an interrupt path, so the
// tick reads and clears them under the kernel lock, never with the mutex alone. A complete block
// is checked with neither lock held: until the tick clears the header the callback leaves the
// receiver alone. Once the tick has loaded the update page it stays up until POWER: the demo
// watch and the demo start load no group over it. A header for this product also stops the chart
// (and stores that); one for another product, after which nothing arrives, only shows the page.
// The tick and the serial callback reach the server only once it has been made, never through the
// first call of Instance(), which makes it: a tick before then posts nothing and a chunk is
// dropped. An interrupt that waited for a task making it would hold the kernel lock the
// constructor waits for.
//
// Limits: 50 timers and 45 subscribers; a timer start that does not fit reports false, a
// subscriber that does not fit is ignored. The tick count is not expected to wrap (497 days).
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "kernel/Mutex.h"
#include "runtime/CountedBlock.h"
#include "runtime/CountedObject.h"
#include "services/AudioClient.h"
#include "services/EventSubscriber.h"
#include "services/EventGeneratorRecords.h"
#include "services/SensorMonitor.h"
#include "services/TimerList.h"
#include "services/UploadReceiver.h"

class Mailbox;
class Message;

constexpr int EventSubscriberCapacity = 45;

// GeneratorEvent numbers raised here.
enum GeneratorEvent : int {
    EventTimerExpired = 0,
    EventBlinkToggled = 1,
    EventChartColumn = 2,
    EventDepth = 3,
    EventTemperatures = 4,
    EventSpeedDistance = 5,
    EventSensitivity = 6,
    EventAutoRange = 7,
    EventRefresh = 38,
};

// What the EventGenerator reaches in the layers above services: the sonar engine's start-up and
// demo steps (EventGeneratorSonarLink), the surface and backlight, the GroupManager, the alert
// queue, the key activity, Reset Options and serial port 1. Installed once by the program entry
// (or a test) before the tasks run; an empty pointer leaves its step out. Each is called with the
// server's mutex released, on the EventGenerator's task.
struct EventGeneratorLinks {
    // Makes the server's 320 x 320 masked canvas and its Surface; true when it exists.
    bool (*makeSurface)() = nullptr;
    void (*backlightOn)() = nullptr;
    // GroupManager command 1: load group (mode, group).
    void (*loadGroup)(int32_t mode, int32_t group) = nullptr;
    // GroupManager command 10 (redraw) with urgency, sent to the GroupManager, which paints
    // every screen: a raise asks once for each distinct owner of the screens it served.
    void (*requestRedraw)(int32_t urgency) = nullptr;
    void (*raiseAlert)(int32_t alertId) = nullptr;
    // Reads and clears the KeyServer's key-activity flag.
    bool (*takeKeyActivity)() = nullptr;
    void (*resetAllOptions)() = nullptr;
    // Closes serial port 1 and opens it again at 115200 baud with the upload receiver.
    void (*reopenSerial)() = nullptr;
    // Does what a device does with a verified upload image.
    void (*applyUpload)(const uint8_t* bytes, int length) = nullptr;
    // Serial port 1 to a rate that arrived on the wire; false when the port refuses it. Unlike
    // the others, called by the upload receiver on the port's thread inside its interrupt.
    UploadRateHook setSerialRate = nullptr;
    // The Audio server's entries; default the Audio server's own.
    void (*playSound)(const SoundSequence& sequence, int yield) = AudioClient::Play;
    void (*getAudioSettings)(AudioSettings& out) = AudioGetSettings;
    void (*setAudioSettings)(const AudioSettings& settings) = AudioSetSettings;
};
// Not locked: before the tasks start (or, in a test, while none runs).
void SetEventGeneratorLinks(const EventGeneratorLinks& links);
// The installed links. As SetEventGeneratorLinks.
const EventGeneratorLinks& CurrentEventGeneratorLinks();

// The demo watch's state; its mutex nests inside the server's.
struct DemoModeWatch {
    Mutex mutex;
    class EventGeneratorServer* server = nullptr;
    int32_t idlePeriods = 5;
    int32_t demoGroupIndex = 0;
    int32_t pauseCounter = 0;
    int32_t countdown = 200;
};

class EventGeneratorServer {
public:
    // The one server object.
    static EventGeneratorServer& Instance();

    // Interrupt path: sends a tick message to the own mailbox, the one kept for it when the task
    // has let it go, else a new one from the arena heap; sends nothing until the task has made
    // its mailbox. Never makes the server, nor waits while a task makes it. Never switches tasks.
    static void PostTick();

    // The shared event timer that raises event 0. Take the server's mutex; task only.
    static bool StartEventTimer(int32_t ms);
    static void CancelEventTimer();

    // Appends a screen (the 46th is ignored) and removes it again. Take the server's mutex; task
    // only.
    static void AddSubscriber(EventSubscriber& screen);
    static void RemoveSubscriber(EventSubscriber& screen);

    // Delivers event to every subscriber that lists it; the GroupManager is asked to redraw once
    // for each distinct owner among them.
    // Takes the server's mutex only to copy the list; runs the screens' event operations with
    // it released. Task only; may switch tasks.
    static void RaiseEvent(int32_t event);

    // The task body of "EventGenerator".
    static void Task();

    // Serial port 1's receive callback: the chunk (a counted buffer of count bytes whose
    // reference the call takes over) goes to the upload receiver; context is unused. Runs on the
    // port's thread inside its interrupt section; takes no mutex; never switches tasks. A chunk
    // that comes before the server has been made is dropped, as the server is not made here.
    static void ReceiveSerial(uint8_t* buffer, int32_t count, void* context);

    // Mutex: screens and views lock it to read or write the fields below.
    Mutex mutex;
    uint8_t blinkState = 1;
    AudioSettings audioSettings;
    int32_t supplyVoltage = 0;
    int32_t voltageCountdown = 0;
    // Has a mutex of its own; the server's does not guard it.
    SensorMonitor sensorMonitor;
    int16_t chartSlot = 0;
    DemoModeWatch demoWatch;
    RunTimeRecord runTime;
    // The demo flag is EventGeneratorDemoFlag (EventGeneratorRecords.h), a lone atomic byte.
    TimerList timers;
    CountedRef<EventSubscriber, DestroyObject> subscribers[EventSubscriberCapacity];
    int16_t subscriberCount = 0;
    int32_t blinkCountdown = 0;
    int32_t tickCount = 0;
    // Written under the mutex and the kernel lock; PostTick reads it under the kernel lock.
    MailboxAddress ownAddress;
    uint8_t dataStorageReady = 0;
    uint8_t audioReady = 0;
    uint8_t ownReady = 0;
    uint8_t graphicsReady = 0;
    uint8_t sonarReady = 0;
    EventTimer eventTimer;
    int32_t secondsCountdown = 0;
    UploadReceiver upload;
    // Set by the tick that loads the update page. The page is left only with POWER, as a device
    // restarts after its update, so from then on the demo watch and the demo start do nothing
    // that would load another group over it.
    uint8_t updatePageShown = 0;
    uint8_t surfaceMade = 0;
    int32_t loadCountdown = 0;
    int32_t loadLevel = 10;
    uint8_t refreshAlternation = 0;

    // The handlers the task dispatches to, public for the tests that drive them on a task of
    // their own. Each takes the mutex as it needs; task only.
    void HandleMessage(Message& message);
    void OnReady(int serverId);
    void OnTick();
    void OnTimerExpired(int16_t id);

private:
    // Made by the first call of Instance(); the last thing it does is to let the interrupt paths
    // reach it (kernel lock).
    EventGeneratorServer();
    struct DemoSteps;
    void RunDemoWatch(DemoSteps& steps);
    // Checks a complete block with no lock held, records the outcome in the receiver and clears
    // the header, then hands a verified image to the apply link. Takes the mutex; task only.
    void FinishBlock(const ByteArrayRef& block, int32_t length);
};

// One-shot timer for owner: after ms it gets a TimerExpiredNotice with id. False when the list
// is full. Take the server's mutex; task only.
bool EventGeneratorStartTimer(int32_t ms, int16_t id, const MailboxAddress& owner);
// Periodic timer for owner: every max(ms, 20) ms a TimerTickNotice. False when the list is full.
// Take the server's mutex; task only.
bool EventGeneratorStartPeriodicTimer(int32_t ms, const MailboxAddress& owner);
// Remove the matching entry; false when there is none. Take the server's mutex; task only.
bool EventGeneratorCancelTimer(int16_t id, const MailboxAddress& owner);
bool EventGeneratorCancelPeriodicTimer(int32_t ms, const MailboxAddress& owner);
// Applies the sensor monitor's settings, the audio settings and every stored sonar setting
// again. Takes no lock of the server's; task only; may switch tasks.
void EventGeneratorReloadSettings();
// Writes the run time (record 86) as the server counts it. Takes the server's mutex to copy it;
// task only.
void EventGeneratorSaveRunTime();
