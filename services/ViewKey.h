// The name of a view, screen or overlay: (view type, 8, view id), from which the pane factory
// builds it.
#pragma once

#include <cstdint>

constexpr int32_t ViewKeyMiddle = 8;

struct ViewKey {
    int32_t type = 0;
    int32_t middle = ViewKeyMiddle;
    int32_t id = 0;

    bool operator==(const ViewKey&) const = default;
};
