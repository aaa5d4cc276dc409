// The Audio server: its start as a row of the task table, the built-in sounds of the alerts and
// its reach into the GroupManager.
//
// The server has no task and no mailbox: its row starts the tone generator's audio thread and
// registers id 3, and every operation is a direct call (AudioClient.h). Each alert has one sound
// table per alarm style (0 beeps, 1 sound effects, 2 songs), rows of {type, four values} in the
// order of the sound elements: a tone takes value 0 as its frequency and value 2 as its duration,
// a loop end value 3 as its repeat count, a glide values 0 to 2; type 5 ends a table. The tables
// are constant data, for the alert catalogue as well as for BuildAlertSound.
#pragma once

#include <cstdint>

#include "kernel/Initialization.h"
#include "services/AudioClient.h"
#include "services/SoundSequence.h"

constexpr int AlertSoundCount = 10;
constexpr int AlarmStyleCount = 3;
constexpr int AudioServerPriority = 128;
constexpr int32_t AudioServerInfo = 2;

struct SoundTableRow {
    int32_t type;
    int16_t values[4];
};

// The built-in table of alertId in style, each outside its range (0 to 9, 0 to 2) counted as 0.
const SoundTableRow* AlertSoundTable(int32_t alertId, int32_t style);
// The three built-in tables of alertId, by alarm style (alertId outside 0 to 9 counted as 0).
const SoundTableRow* const* AlertSoundTables(int32_t alertId);

// A new sequence of the table's rows up to its type 5; rows of other types are skipped. out is
// null only when the heap has no room. Heap only; any task.
void BuildSoundFromTable(const SoundTableRow* rows, SoundSequenceRef& out);
// The built-in sound of an alert in an alarm style (ranges as AlertSoundTable).
void BuildAlertSound(int32_t alertId, int32_t style, SoundSequenceRef& out);

// What the Audio server reaches above services, installed by host/ before the tasks run; an empty
// pointer leaves its step out.
struct AudioServerLinks {
    // GroupManager command 11 with the settings. Called on the caller's task; may switch tasks.
    void (*sendGroupManagerSettings)(const AudioSettings& settings) = nullptr;
};
// Not locked: before the tasks start (or, in a test, while none runs).
void SetAudioServerLinks(const AudioServerLinks& links);

// The "Audio" row: starts the audio thread and registers id 3 (priority 128, no mailbox, info 2).
// Runs on the Initialization task; may switch tasks.
void AudioServerStart(StacklessServerStart& start);
