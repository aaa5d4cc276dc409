// Finding and choosing menu rows in the headless run's key tests: a row is chosen by its English
// title: the item tables give its item id, and the rows the open menu is built from (the stored
// rows of its menu group, then for the page menu the entries the focused chart registered), read
// on the run's task, give its place; DOWN moves there from the first row, pressed once a row or
// held so that the menu's repeat gets there, and ENTER chooses it. Header-only, as every test
// program there is built from its one source.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "services/DataStorage.h"
#include "sonar/SonarDefaultLayout.h"
#include "tests/host/HeadlessRun.h"
#include "ui/MenuItemControl.h"
#include "ui/MenuStack.h"
#include "ui/MenuWindow.h"
#include "ui/Screen.h"
#include "windowing/KeyEventMessage.h"

inline void PrintTo(const ViewKey& key, std::ostream* out)
{
    *out << "{" << key.type << ", " << key.middle << ", " << key.id << "}";
}

constexpr ViewKey MenuWindowKey{ViewTypeSetting, ViewKeyMiddle, 0};

constexpr ViewKey SettingScreen(int32_t id) { return ViewKey{ViewTypeSetting, ViewKeyMiddle, id}; }

// A menu window repeats DOWN this long after the press, then at its period.
constexpr uint32_t RepeatFirstMs = 500;
constexpr uint32_t MenuRepeatMs = 200;

// The item id whose English title is title; -1 when no item has it.
inline int32_t ItemTitled(const std::string& title)
{
    const std::pair<int32_t, int> tables[] = {{MainMenuFirstId, MainMenuCount}, {SonarMenuFirstId, SonarMenuCount}};
    for (const auto& [first, count] : tables) {
        for (int32_t id = first; id < first + count; ++id) {
            const MenuItemRecord* record = FindMenuItemRecord(id);
            if (record != nullptr && title == record->title->Text(LanguageEnglish)) return id;
        }
    }
    return -1;
}

// The rows of the top menu, as its window builds them. Task only (DataStorage, the menu stack's
// Mutex).
inline std::vector<ViewKey> TopMenuRows()
{
    std::vector<ViewKey> rows;
    const int32_t menu = MenuStack::GetTop();
    int16_t count = 0;
    if (menu < 0 || DataStorageGetPaneCount(MenuMode, menu, count) != DataStorageDone) count = 0;
    for (int i = 0; i < count; ++i) {
        ViewKey key;
        Point position;
        Point size;
        int16_t flags = 0;
        if (DataStorageGetPane(MenuMode, menu, i, key, position, size, flags) == DataStorageDone) rows.push_back(key);
    }
    if (menu == MenuPage) {
        ViewKey entries[MenuRowLimit];
        const int n = MenuStack::EntryKeys(entries, MenuRowLimit);
        rows.insert(rows.end(), entries, entries + n);
    }
    return rows;
}

// The DOWN presses that move the selection down rows rows: one press a row, or one press held
// until halfway between the repeat that reaches the row and the next one.
inline std::vector<HeadlessKeyStep> MovesDown(int rows, bool held)
{
    if (!held || rows < 2) return std::vector<HeadlessKeyStep>(rows, HeadlessKeyStep{KeyDownArrow});
    return {{KeyDownArrow, RepeatFirstMs + MenuRepeatMs * (rows - 2) + MenuRepeatMs / 2}};
}

// The place of the row titled title in the top menu, read on the run's task; -1 when the menu
// has no such row (or the run stopped). Main thread.
inline int TopMenuPlaceOf(const std::string& title)
{
    const int32_t item = ItemTitled(title);
    std::vector<ViewKey> rows;
    if (item < 0 || !RunOnHeadlessTask([&rows] { rows = TopMenuRows(); })) return -1;
    for (int place = 0; place < static_cast<int>(rows.size()); ++place)
        if (rows[place] == ViewKey{ViewTypeMenuRow, ViewKeyMiddle, item}) return place;
    return -1;
}
