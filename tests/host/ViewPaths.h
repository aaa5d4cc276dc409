// What the view paths of the headless run share between the test and its tool: the rows of the
// mode window that PAGES opens, the keys that choose a group there, and a run into one phase of
// the EventGenerator's blink, so that a frame shows the values that blink either shown or blank.
//
// The mode window lists the named groups of the current mode in their stored order and starts
// on the current group's row; UP and DOWN load the group of the row they reach, ENTER closes the
// window on it.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/Mutex.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorServer.h"
#include "tests/graphics/Pgm.h"
#include "tests/host/HeadlessRun.h"
#include "windowing/KeyEventMessage.h"

// The tag of a stored name that the GroupManager leaves out of the mode list.
constexpr int16_t UnnamedTag = -1;

// The groups of the current mode that the mode window lists, in its order. Task only
// (DataStorage).
inline std::vector<int> ModeWindowGroups()
{
    std::vector<int> groups;
    int mode = 0;
    int16_t count = 0;
    if (DataStorageGetCurrentMode(mode) != DataStorageDone || DataStorageGetGroupCount(mode, count) != DataStorageDone)
        return groups;
    for (int i = 0; i < count; ++i) {
        int group = 0;
        TextString name;
        int16_t tag = UnnamedTag;
        if (DataStorageGetGroupAt(mode, i, group) == DataStorageDone &&
            DataStorageGetGroupName(mode, group, name, tag) == DataStorageDone && tag != UnnamedTag)
            groups.push_back(group);
    }
    return groups;
}

// The keys that choose group in the mode window: PAGES, UP or DOWN from the current group's row
// to group's, ENTER. Empty when the window lists either of them not. Task only (DataStorage).
inline std::vector<HeadlessKeyStep> ModeWindowKeysTo(int group)
{
    const std::vector<int> groups = ModeWindowGroups();
    int mode = 0;
    int current = 0;
    if (DataStorageGetCurrentMode(mode) != DataStorageDone || DataStorageGetCurrentGroup(mode, current) != DataStorageDone)
        return {};
    int from = -1;
    int to = -1;
    for (int i = 0; i < static_cast<int>(groups.size()); ++i) {
        if (groups[i] == current) from = i;
        if (groups[i] == group) to = i;
    }
    if (from < 0 || to < 0) return {};
    std::vector<HeadlessKeyStep> keys{{KeyPages}};
    keys.insert(keys.end(), to > from ? to - from : from - to, HeadlessKeyStep{to > from ? KeyDownArrow : KeyUpArrow});
    keys.push_back({KeyEnter});
    return keys;
}

// on = whether the EventGenerator's blink state is on, read on the run's task. False when the run
// stopped going quiet. Main thread, after the start.
inline bool ReadBlinkState(bool& on)
{
    return RunOnHeadlessTask([&on] {
        EventGeneratorServer& generator = EventGeneratorServer::Instance();
        MutexGuard guard(generator.mutex);
        on = generator.blinkState != 0;
    });
}

// Steps the grid a tick at a time until the display has changed while the blink state was on
// (or off) since the quiet before, so that the frame was composed in that phase, and the system
// is quiet again. The GroupManager composes at least once a second, while the blink's phases
// last 0.42 s and 0.82 s: the limit of 1000 ticks leaves room for several of each. False when
// the run stopped going quiet or no such frame came. Main thread, after the start.
inline bool RunIntoBlinkPhase(bool on)
{
    constexpr uint32_t TickLimit = 1000;
    bool inPhase = false;
    GreyImage phaseStart;
    const uint32_t first = HeadlessEventTicks();
    for (uint32_t tick = first + 1; tick <= first + TickLimit; ++tick) {
        bool state = false;
        if (!ReadBlinkState(state)) return false;
        if (state != on) {
            inPhase = false;
        } else if (!inPhase) {
            inPhase = true;
            phaseStart = HeadlessFrame();
        } else if (CountDifferences(phaseStart, HeadlessFrame()) != 0) {
            return true;
        }
        if (!RunHeadlessTicks(tick)) return false;
    }
    return false;
}
