// The default layout that the sonar application installs into the stored layout: the sonar mode
// with its three groups of panes, the rows of the main menu and of Sonar Setup (groups 1 and 6 of
// the menu mode), and the texts that name them.
//
// The tables are constant data; the names are TextGroups, so the layout is written in whatever
// language is current when it is installed. Group 2 of the sonar mode is no default: an
// installation leaves a stored one as it is.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/Point.h"
#include "runtime/TextGroup.h"

// The texts of the default layout, each in the eleven languages.
enum SonarApplicationText : int {
    AppTextSonar,
    AppTextFullSonarChart,
    AppTextSplitZoomSonarChart,
    AppTextDigitalData,
    AppTextCount
};
extern const TextGroup SonarApplicationTexts[AppTextCount];

// The modes the application writes.
constexpr int MenuMode = 0;
constexpr int SonarMode = 3;
constexpr int TestPageMode = 6;
constexpr int UpdatePageMode = 7;

// The whole display: the size of a pane that fills it.
constexpr Point FullDisplay{320, 320};

// A pane of a default group; every one is of view type 0.
struct DefaultPane {
    int32_t viewId;
    int16_t flags;
    Point position;
    Point size;
};

struct DefaultGroup {
    std::span<const DefaultPane> panes;
    int group;
    const TextGroup* name;
    int16_t tag;
};

struct DefaultGroupTable {
    std::span<const DefaultGroup> groups;
    int mode;
    const TextGroup* name;
    int16_t tag;
};

// The sonar mode, "Sonar", and its groups 0, 1 and 3.
extern const DefaultGroupTable SonarDefaultGroups;

// A menu group of the menu mode: one menu row (view type 4) for each item id, in order.
struct DefaultMenu {
    int32_t viewType;
    std::span<const int32_t> items;
    int group;
};

extern const std::span<const DefaultMenu> DefaultMenuTable;
