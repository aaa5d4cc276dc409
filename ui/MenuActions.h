// The menu actions that reach past the user-interface framework: Reset Options, and the links
// through which the menu rows read and change what belongs to the services and to the sonar
// modules above ui/.
//
// The sonar settings (records 5, 6 and 71, 7 and 8) and the chart view's zoom state (record 14)
// are kept by modules that ui/ must not include, so the rows reach them only through the
// pointers below, which the program's start installs from the sonar API and the chart view's
// record functions. An empty pointer makes its action do nothing and its check state read false.
// The DataStorage notice and the two EventGenerator calls are pointers too, so that tests record
// them; their defaults are the services' own.
//
// Every link, and ResetAllOptions, runs on the calling task (the GroupManager's for the rows, the
// EventGenerator's for its own reset), takes the mutexes of what it changes and may switch tasks;
// none is for an interrupt path.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorRecords.h"
#include "services/EventGeneratorServer.h"

struct MenuActionLinks {
    int (*notifyChange)(int key, int unused) = DataStorageNotifyChange;
    void (*resetDistance)() = EventGeneratorResetDistance;
    void (*reloadEventGenerator)() = EventGeneratorReloadSettings;
    // Record 8: whether the simulator is on; the setter writes the on flag, the chart index and
    // the last byte (simulate position) and applies them.
    bool (*getSimulatorOn)() = nullptr;
    void (*setSimulator)(bool on, int32_t chart, bool simulatePosition) = nullptr;
    // Records 6 and 71: the first frequency's automatic sensitivity; the setter stores it in both
    // channels' settings, keeping their other values.
    bool (*getAutoSensitivity)() = nullptr;
    void (*setAutoSensitivity)(bool on) = nullptr;
    // Record 7: automatic range and the chart-running flag; the setter keeps the other values.
    void (*getRangeFlags)(bool& autoRange, bool& chartRunning) = nullptr;
    void (*setRangeFlags)(bool autoRange, bool chartRunning) = nullptr;
    // Record 5: automatic chart features, fish symbols and fish depths; the setter keeps the
    // other flags.
    void (*getFeatureFlags)(bool& automaticChartFeatures, bool& fishSymbols, bool& fishDepths) = nullptr;
    void (*setFeatureFlags)(bool automaticChartFeatures, bool fishSymbols, bool fishDepths) = nullptr;
    // Record 14 of a chart slot: the depth cursor shown and the zoom state stored.
    void (*showDepthCursor)(const MailboxAddress& owner, int slot) = nullptr;
};

// Not locked: before the tasks start (or, in a test, while no row acts).
void SetMenuActionLinks(const MenuActionLinks& links);
const MenuActionLinks& CurrentMenuActionLinks();

// The factory reset: deletes the records of ResetOptionsKeys, closes every menu, applies the
// EventGenerator's settings again and has the GroupManager restart in language 0 (which writes
// record 64 as 0) and reload its settings.
void ResetAllOptions();
