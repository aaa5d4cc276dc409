// Chart overlay data: the column of sensor values (depth, water speed, temperatures, distance,
// supply voltage) that the chart and flasher views draw over their picture, one list of fields
// per overlay slot.
//
// The lists, their record and the field painters come with their own code. Until then every
// slot's list is empty: GetOverlayDataSlot gives slot 0, LoadOverlayDataList an empty list,
// the painter's Setup only keeps what it is given, and DrawOverlayDataList draws nothing. Task
// only.
#pragma once

#include <cstdint>

#include "graphics/Surface.h"
#include "kernel/MailboxAddress.h"
#include "services/ViewKey.h"

constexpr int OverlayFieldDepth = 0;
constexpr int OverlayDataCapacity = 6;

struct OverlayDataItem {
    int32_t field = OverlayFieldDepth;  // 0..5
    int32_t size = 0;                   // 0 small, 1 medium, 2 large
};

struct OverlayDataList {
    int16_t count = 0;
    OverlayDataItem items[OverlayDataCapacity];
};

// The draw state a view keeps for its list.
struct OverlayDataPainter {
    MailboxAddress owner;
    int32_t language = 0;
    SurfaceRef surface;
    uint8_t secondDepth = 0;
    int16_t x = 0;
    int16_t y = 0;
    uint8_t rightAligned = 0;
    uint8_t upward = 0;

    void Setup(const MailboxAddress& address, int32_t languageNumber, const SurfaceRef& target)
    {
        owner = address;
        language = languageNumber;
        surface = target;
        secondDepth = 0;
    }
};

// The overlay slot of the pane key in group of mode. Slot 0 until the lists are built.
inline int GetOverlayDataSlot(int /*mode*/, int /*group*/, const ViewKey&) { return 0; }
// The slot's list. Empty until the lists are built.
inline void LoadOverlayDataList(const MailboxAddress&, int /*slot*/, OverlayDataList& out) { out = OverlayDataList(); }
// Draws the list's fields from the painter's position down. Draws nothing until the fields are
// built.
inline void DrawOverlayDataList(const OverlayDataList&, OverlayDataPainter&) {}
