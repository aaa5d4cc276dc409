// frmCopying {1, 8, 19}: the progress box of a file being copied, a child over the screen that
// copies it. It shows the file's name over a bar of the share done, which it asks of its progress
// function (given the parent) when it loads and on each EventGenerator event 26. The user cannot
// leave it: EXIT gives the error tone; whoever copies closes it when done.
//
// The share is the amount done x 100 / the total, as a whole percentage (cut toward zero) kept to
// 0 to 100, so an amount beyond the total fills the bar and never overruns it; a total of 0 or
// below shows 0 % rather than dividing by it.
//
// Known limits: the bar moves only on event 26, which nothing raises yet, so until something does
// it shows the share at Load.
//
// Concurrency: every operation runs under the shared screen Mutex (the GroupManager's task for
// keys and paints, the EventGenerator's for event 26); the progress function runs with it held.
// Task only; may switch tasks; never on an interrupt path.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"
#include "runtime/TextString.h"
#include "ui/FormControls.h"
#include "ui/Screen.h"

constexpr int32_t CopyingScreenId = 19;
constexpr ViewKey CopyingScreenKey{ViewTypeSetting, ViewKeyMiddle, CopyingScreenId};
// The EventGenerator event that moves the bar.
constexpr int32_t CopyingProgressEvent = 26;

enum CopyingSlot : int { CopyingTitleSlot = 0, CopyingBarSlot = 1, CopyingSlotCount = 2 };

enum CopyingText : int { CopyingTextTitle, CopyingTextFileName, CopyingTextCount };
extern const TextGroup CopyingTexts[CopyingTextCount];

// The amount of the copy done so far, asked of the screen that copies.
using CopyingProgress = int32_t (*)(Screen& parent);

class frmCopying : public Screen {
public:
    // A child of parent, 209 x 81, centred; shown once opened through Screen::OpenChild (or built
    // by a pane factory row, which registers it). A null progress counts as nothing done.
    frmCopying(Screen& parent, const TextString& fileName, int32_t total, CopyingProgress progress);

    ProgressBar* Bar() const;

    TextString fileName;
    int32_t total = 0;
    CopyingProgress progress = nullptr;
    ControlRef slots[CopyingSlotCount];
    int16_t rows[CopyingSlotCount][4] = {};

protected:
    void Build() override;
    // The file's name over the bar, the bar's share, no focus.
    void Load() override;
    // On the release the error tone: the box stays.
    void OnExitKey(bool pressed) override;
    // Event 26: the bar's share asked again, and the box redrawn.
    void OnGeneratorEvent(int event) override;

private:
    void UpdateProgress();
};
