// frmStorageUsed: a gauge of how much of the settings storage is in use, a bar from "Empty" to
// "Full" in a 209 x 81 box centred on the display.
//
// Load asks DataStorage for the fraction used and shows it as a whole percentage (rounded half
// away from zero). DataStorage hands the fraction through a pointer that it may leave null, as it
// does while it keeps no such figure: a null reads as nothing used, 0 %. A value beyond 0 to 1 is
// drawn as the nearer end.
//
// Concurrency: every operation runs under the shared screen Mutex on the GroupManager's task;
// DataStorage takes its own mutex. Task only; may switch tasks; never on an interrupt path.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"
#include "ui/FormControls.h"
#include "ui/Screen.h"

enum StorageUsedSlot : int {
    StorageUsedTitleSlot = 0,
    StorageUsedBarSlot = 1,
    StorageUsedEmptySlot = 2,
    StorageUsedFullSlot = 3,
    StorageUsedSlotCount = 4
};

enum StorageUsedText : int { StorageUsedTextBar, StorageUsedTextEmpty, StorageUsedTextFull, StorageUsedTextCount };
extern const TextGroup StorageUsedTexts[StorageUsedTextCount];

class frmStorageUsed : public Screen {
public:
    // 209 x 81, centred on the surface, under the ViewKey the factory gives.
    explicit frmStorageUsed(const ScreenCreateParams& params);

    ProgressBar* Bar() const;

    ControlRef slots[StorageUsedSlotCount];
    int16_t rows[StorageUsedSlotCount][4] = {};

protected:
    void Build() override;
    // The bar at the percentage used; no focus.
    void Load() override;
};
