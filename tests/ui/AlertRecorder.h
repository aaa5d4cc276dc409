// What the alert tests watch: a recording Audio server in place of the tone generator and the
// pop-up commands that reached the harness's GroupManager mailbox, in one log, and the queue.
//
// Sounds are logged by the alert whose built-in beeps they equal ("play 1"), as "silent" for the
// tone of 0 Hz for 1 ms, or else element by element ("T440/100"); a yielding play adds " yield".
#pragma once

#include <string>
#include <vector>

#include "services/AudioServer.h"
#include "tests/services/SoundDescription.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/AlertQueue.h"
#include "windowing/GroupManagerMessages.h"

inline std::vector<std::string>& AudioLog()
{
    static std::vector<std::string> log;
    return log;
}

inline std::string SoundName(const SoundSequence& sequence)
{
    const std::string described = DescribeSound(sequence);
    if (described == "T0/1") return "silent";
    for (int alert = 0; alert < AlertCount; ++alert) {
        SoundSequenceRef builtIn;
        BuildAlertSound(alert, 0, builtIn);
        if (builtIn && DescribeSound(*builtIn) == described) return std::to_string(alert);
    }
    return described;
}

inline ScreenHarness*& RecordedHarness()
{
    static ScreenHarness* harness = nullptr;
    return harness;
}

// Moves the pop-up commands that reached the GroupManager so far into the log.
inline void LogGroupManagerCalls()
{
    if (RecordedHarness() == nullptr) return;
    const std::vector<int> popupKey{AlarmPopupKey.type, AlarmPopupKey.middle, AlarmPopupKey.id};
    for (const GroupManagerCall& call : RecordedHarness()->TakeCalls()) {
        if (call.command == GroupManagerPushOverlayCommand && call.payload == popupKey)
            AudioLog().push_back("push");
        else if (call.command == GroupManagerPopOverlayCommand && call.payload == popupKey)
            AudioLog().push_back("pop");
        else
            AudioLog().push_back("gm" + std::to_string(call.command));
    }
}

// Each play and stop first takes the GroupManager commands sent before it, so the log keeps the
// order of both.
inline void InstallRecordingAudio(ScreenHarness& harness)
{
    RecordedHarness() = &harness;
    AlertQueueLinks links;
    links.play = [](const SoundSequence& sequence, uint8_t yield, int32_t& handle) {
        static int32_t nextHandle = 1;
        handle = nextHandle++;
        LogGroupManagerCalls();
        AudioLog().push_back("play " + SoundName(sequence) + (yield ? " yield" : ""));
    };
    links.stop = [](int32_t) {
        LogGroupManagerCalls();
        AudioLog().push_back("stop");
    };
    SetAlertQueueLinks(links);
}

// The sounds started and stopped and the pop-up pushed and popped since the last take, in order,
// in one line ("stop play 1 push").
inline std::string TakeEvents()
{
    LogGroupManagerCalls();
    std::string text;
    for (const std::string& entry : AudioLog()) text += (text.empty() ? "" : " ") + entry;
    AudioLog().clear();
    return text;
}

// The queued AlertIds, head first.
inline std::string QueuedIds()
{
    AlertQueue& queue = AlertQueue::Instance();
    MutexGuard guard(queue.mutex);
    std::string text;
    for (const Alert* node = queue.list.First(); node != nullptr; node = node->next.Get())
        text.append(text.empty() ? "" : " ").append(std::to_string(node->alertId));
    return text;
}
