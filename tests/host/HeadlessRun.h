// A headless run of the whole firmware in virtual time: the real task table on a fresh settings
// file, without a window or the host tick thread. The run steps the tick grid itself
// (host/TickThread.h) on a virtual clock whose sleep returns only once nothing but the Idle task
// can run, so each grid point comes after everything the one before it set going is done: the
// run does the same work in the same order on every machine and under any load, and runs as fast
// as the host allows.
//
// Quiet is judged inside an interrupt, where every task thread is stopped: the Idle task is
// current and no task of higher priority is ready. Delayed and waiting tasks then wait for a grid
// point, as no other host thread runs to wake one. On the device the Idle task runs a round in
// every quiet stretch before a grid point and marks it for the EventGenerator's load estimate;
// here the stretch takes no time, so the run marks that round itself. The run looks again only
// when quiet may have come: the kernel calls it as the Idle task becomes current, and the sound
// writer as it goes to sleep for a later point. While only the sound keeps quiet off, it looks
// every 100 us of real time, since the audio thread's refill and the writer's return to waiting
// give no sign; the same state is judged either way, so the wakes change nothing in the run.
//
// The sound plays on the same clock: the wave output's writer sends its blocks to a WAV file whose
// pacing sleeps until the virtual clock reaches each block's end, and quiet also needs the audio
// settled (no refill pending for the audio thread; the writer idle, or asleep until a later
// point). At each new point the sound due there is played and refilled before the tick runs.
//
// Keys go in as the window thread sends them: each press and release in an interrupt section of
// its own, published through the KeySubscriberRegistry, so the GroupManager maps, times and
// routes them as it does the real keys. A script presses each key at quiet, holds it for its
// virtual milliseconds and releases it; holds and rests end on the 20 ms grid, so they round up
// to it. The run's own task (priority 170, above the EventGenerator) writes the seeded settings
// at the start and later runs the work a test hands it, such as reading a record after keys.
//
// Serial port 1 (COM2) is the run's own pseudo terminal, whose other end the test plays: it
// writes only between grid points (HeadlessPeerSend), and quiet also needs the ports settled and
// every byte it wrote read by the port, so a byte arrives at the same point on every run. What the
// device writes to the peer is read back only when asked for (HeadlessPeerReceived). A peer that
// echoes, as a loop-back plug does, writes back what the device wrote by the quiet before each
// grid point, once a gap: what the device writes in answer comes back at the next gap.
//
// The system monitor's power-off (the emulator's quit flag) is read at quiet too. Once it is seen
// the run is over: no grid point, key or work follows, and the run functions return false at once
// (HeadlessPoweredOff tells this end from the others). The settings file stays for the test to read.
//
// Known limits: the kernel boots once per process, so a process holds one run. Only what goes
// through the tick grid and the sound clock follows the virtual clock: the sensor monitor
// integrates the distance on the host clock (the simulator sends no speed, so it stays 0). A task
// that never blocks keeps quiet from coming: the run then waits for it until ctest's time-out
// ends the case, and the HangWatch says on standard error that it waits for quiet.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "services/EventGeneratorRecords.h"
#include "services/ViewKey.h"
#include "tests/graphics/Pgm.h"

// Boots the firmware with argument after the program path (an emulator argument such as "TEST",
// or none) in a new directory under /tmp, so the settings file starts erased. Main thread, once
// per process, before any other kernel use; false when the directory cannot be made.
bool StartHeadlessRun(const std::string& argument);

// What a run stores into its settings before the EventGenerator reads them: record 9 when alarms
// is set (through its setter), and record 85 when demo is. Then store, when set, runs on the same
// task to write records as they are or the stored layout and the current mode and group with the
// DataStorage functions, before the sonar application installs its defaults over them.
struct HeadlessSettings {
    // When not empty, this file (the settings file another run left) is copied in as the run's
    // settings file before the boot, in place of an erased one.
    std::string settingsFile;
    std::optional<SonarAlarmSettings> alarms;
    bool demo = false;
    void (*store)() = nullptr;
    // Replaces the EventGenerator's applyUpload link when set.
    void (*applyUpload)(const uint8_t* bytes, int length) = nullptr;
    // The serial peer writes back what the device writes to it.
    bool peerEcho = false;
};

// StartHeadlessRun with the settings written by the run's own task as soon as DataStorage has
// loaded the store. False also when settingsFile cannot be copied in.
bool StartHeadlessRun(const std::string& argument, const HeadlessSettings& settings);

// The run's settings file (the flash image the firmware loads and saves); empty before the start.
// Main thread.
std::string HeadlessSettingsPath();

// Whether the system monitor's power-off had been asked for at the last quiet. Main thread.
bool HeadlessPoweredOff();

// What the run's quiet interrupt reads of the alert queue: the head's alert id (-1 when empty)
// and whether the pop-up is shown, together with the simulator's course position.
struct HeadlessAlerts {
    int32_t headAlertId = -1;
    bool popupShown = false;
    int position = 0;
};

// The alerts as read at the last quiet. Main thread.
HeadlessAlerts HeadlessAlertState();

// Steps the grid until the EventGenerator's tick counter has reached ticks and the system is
// quiet again. False after the power-off, or when the ticks did not come within 20 ms of
// virtual time each plus the start's allowance. Main thread.
bool RunHeadlessTicks(uint32_t ticks);

// The EventGenerator's tick counter as read at the last quiet. Main thread.
uint32_t HeadlessEventTicks();

// Steps the grid until the sonar engine has processed pings pings since the start and the system
// is quiet again. False after the power-off, or when the pings did not come within 60 ms
// of virtual time each plus 10 s for the start. Main thread, outside the kernel lock; enters the
// kernel as the tick interrupt.
bool RunHeadlessPings(uint32_t pings);

// The virtual milliseconds since the start. Main thread.
uint32_t HeadlessTime();

// The WAV file the run's sound goes to, played on the run's clock: its sizes are written each
// time the sound output closes (the generator closes it when a sound ends or is stopped). Main
// thread.
std::string HeadlessSoundPath();

// The display's picture, one level a pixel (an empty image before the start). Main thread; takes
// the display lock.
GreyImage HeadlessFrame();

// The frames flushed to the display since the start (one a composition). Main thread; takes the
// display lock.
uint32_t HeadlessFramesShown();

// The arena heap's bytes in use as read at the last quiet. Main thread.
int HeadlessHeapBytesInUse();

// Steps the grid until the GroupManager shows a group on its display surface and takes the keys
// (it subscribed to the KeyServer), and the system is quiet again. False after the power-off, or
// when that did not come within the start's allowance of 10 s of virtual time. Main
// thread.
bool RunHeadlessUntilStarted();

// Steps the grid until ms of virtual time have passed (rounded up to the 20 ms grid) and the
// system is quiet again; 0 only waits for quiet. False after the power-off. Main thread.
bool RunHeadlessFor(uint32_t ms);

// One step of a key script: key (a KeyCode) pressed, held holdMs, released, then restMs more.
struct HeadlessKeyStep {
    int32_t key;
    uint32_t holdMs = 60;
    uint32_t restMs = 60;
};

// Presses (or releases) key at quiet, in an interrupt section of its own that publishes the
// KeyCode as the window thread does, and runs until quiet again: a key pressed this way stays held
// while the run goes on, so that two keys may be held at once. False after the power-off. Main
// thread, outside the kernel lock.
bool PressHeadlessKey(int32_t key);
bool ReleaseHeadlessKey(int32_t key);

// Runs the steps in order, each starting at quiet; every press and release is an interrupt
// section of its own that publishes the KeyCode as the window thread does. Returns at quiet after
// the last step; false after the power-off (the steps after it are not run). Main
// thread, outside the kernel lock.
bool RunHeadlessKeys(std::span<const HeadlessKeyStep> steps);

// The ViewKeys of the GroupManager's overlay stack as read at the last quiet, bottom first (the
// top overlay last); empty when none is open. Main thread.
std::vector<ViewKey> HeadlessOverlayKeys();

// Runs a copy of work on the run's own task (so work may call task-only functions: DataStorage's,
// a Mutex's) and steps the grid until it has returned and the system is quiet again. Work runs
// while the main thread waits, so it may use what the caller captured. False after the power-off or
// when work had not returned within 10 s of virtual time; work may then still run, so
// the test ends there. Main thread, after the start, outside the kernel lock.
bool RunOnHeadlessTask(const std::function<void()>& work);

// Writes bytes to serial port 1 from the peer's end and steps the grid until the port has read
// them all and the system is quiet again. False when the write failed or after the power-off.
// Main thread, after the start.
bool HeadlessPeerSend(std::span<const uint8_t> bytes);

// What the device has written to the peer since the last call (with an echoing peer, also what it
// has written back). Main thread.
std::vector<uint8_t> HeadlessPeerReceived();

// Removes the run's settings file and its directory. Main thread, after the last step.
void RemoveHeadlessFiles();
