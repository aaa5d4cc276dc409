// What the headless key tests share to reach a screen through the menus: a stored menu seeded
// before the start, and the keys that choose a row of the open menu by its English title. The item
// tables give the row's item id, and the rows the open menu is built from (the stored rows of its
// menu group, then for the page menu the entries the focused chart registered), read on the run's
// task, give its place; DOWN moves there from the first row, pressed once a row or held so that
// the menu's repeat gets there, and ENTER chooses it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "services/DataStorage.h"
#include "sonar/SonarDefaultLayout.h"
#include "tests/host/HeadlessRun.h"
#include "ui/MenuItemControl.h"
#include "ui/MenuStack.h"
#include "ui/MenuWindow.h"
#include "ui/Screen.h"
#include "windowing/KeyEventMessage.h"

constexpr ViewKey MenuWindowKey{ViewTypeSetting, ViewKeyMiddle, 0};

constexpr ViewKey SettingScreen(int32_t id) { return ViewKey{ViewTypeSetting, ViewKeyMiddle, id}; }

// A menu window repeats DOWN this long after the press, then at its period.
constexpr uint32_t MenuRepeatFirstMs = 500;
constexpr uint32_t MenuRepeatMs = 200;

// The stored menu group of MenuMode as items. Task only (DataStorage).
inline void StoreMenu(int group, std::span<const int32_t> items)
{
    DataStorageDeleteGroup(MenuMode, group);
    for (int32_t item : items) {
        int16_t index = 0;
        DataStorageAddPane(MenuMode, group, ViewKey{ViewTypeMenuRow, ViewKeyMiddle, item}, Point(0, 0), Point(0, 0), 0,
                           index);
    }
    DataStorageCloseGroup(MenuMode, group);
}

// The main menu as items, and the other default menus as they are: a menu mode of fewer than two
// groups is not kept, the defaults are written over it. Task only (DataStorage).
inline void SeedMainMenu(std::span<const int32_t> items)
{
    StoreMenu(MenuMain, items);
    for (const DefaultMenu& menu : DefaultMenuTable) {
        if (menu.group != MenuMain) StoreMenu(menu.group, menu.items);
    }
}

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
    return {{KeyDownArrow, MenuRepeatFirstMs + MenuRepeatMs * (rows - 2) + MenuRepeatMs / 2}};
}

// Chooses the row titled title in the open menu: DOWN to it (held with holdDown) and ENTER. Main
// thread, in a headless run after the start.
inline testing::AssertionResult ChooseMenuRow(const std::string& title, bool holdDown = false)
{
    const int32_t item = ItemTitled(title);
    if (item < 0) return testing::AssertionFailure() << "no item is titled " << title;
    std::vector<ViewKey> rows;
    if (!RunOnHeadlessTask([&rows] { rows = TopMenuRows(); }))
        return testing::AssertionFailure() << "the run's task did not read the menu";
    int place = 0;
    while (place < static_cast<int>(rows.size()) && rows[place] != ViewKey{ViewTypeMenuRow, ViewKeyMiddle, item})
        ++place;
    if (place == static_cast<int>(rows.size()))
        return testing::AssertionFailure() << "the open menu has no row " << item;
    std::vector<HeadlessKeyStep> choose = MovesDown(place, holdDown);
    choose.push_back({KeyEnter});
    if (!RunHeadlessKeys(choose)) return testing::AssertionFailure() << "the run stopped going quiet";
    return testing::AssertionSuccess();
}
