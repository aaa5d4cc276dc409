// The name of a view, screen or overlay: (view type, 8, view id), from which the pane factory
// builds it.
//
// Its stream form is the three fields in order as ints; a read that runs out of data leaves the
// fields it could not read unchanged.
#pragma once

#include <cstdint>

#include "runtime/Stream.h"

constexpr int32_t ViewKeyMiddle = 8;

struct ViewKey {
    int32_t type = 0;
    int32_t middle = ViewKeyMiddle;
    int32_t id = 0;

    bool operator==(const ViewKey&) const = default;
};

Stream& WriteViewKey(Stream& stream, const ViewKey& key);
Stream& ReadViewKey(Stream& stream, ViewKey& key);
