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
// Known limits: the kernel boots once per process, so a process holds one run. Only what goes
// through the tick grid and the sound clock follows the virtual clock: the sensor monitor
// integrates the distance on the host clock (the simulator sends no speed, so it stays 0). A task
// that never blocks stops the run: 20 s of real time without quiet is a failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "services/EventGeneratorRecords.h"
#include "tests/graphics/Pgm.h"

// Boots the firmware with argument after the program path (an emulator argument such as "TEST",
// or none) in a new directory under /tmp, so the settings file starts erased. Main thread, once
// per process, before any other kernel use; false when the directory cannot be made.
bool StartHeadlessRun(const std::string& argument);

// What a run stores into its fresh settings before the EventGenerator reads them: record 9 when
// alarms is set (through its setter), and record 85 when demo is. Then store, when set, runs on
// the same task to write records as they are or the stored layout and the current mode and group
// with the DataStorage functions, before the sonar application installs its defaults over them.
struct HeadlessSettings {
    std::optional<SonarAlarmSettings> alarms;
    bool demo = false;
    void (*store)() = nullptr;
};

// StartHeadlessRun with the settings written by a task of the run's own (priority 170, above the
// EventGenerator) as soon as DataStorage has loaded the store.
bool StartHeadlessRun(const std::string& argument, const HeadlessSettings& settings);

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
// quiet again. False when it stopped going quiet, or when the ticks did not come within 20 ms of
// virtual time each plus the start's allowance. Main thread.
bool RunHeadlessTicks(uint32_t ticks);

// The EventGenerator's tick counter as read at the last quiet. Main thread.
uint32_t HeadlessEventTicks();

// Steps the grid until the sonar engine has processed pings pings since the start and the system
// is quiet again. False when it stopped going quiet, or when the pings did not come within 60 ms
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

// Removes the run's settings file and its directory. Main thread, after the last step.
void RemoveHeadlessFiles();
