// What the key paths of the headless run use to find a menu row: the item whose English title a
// path names, and the rows of the top menu as its window builds them (the stored rows of its menu
// group, then for the page menu the entries the focused view registered). A path moves DOWN from
// the first row to the row's place and presses ENTER.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "services/DataStorage.h"
#include "services/ViewKey.h"
#include "sonar/SonarDefaultLayout.h"
#include "ui/MenuItemControl.h"
#include "ui/MenuStack.h"
#include "ui/MenuWindow.h"
#include "ui/Screen.h"

inline void PrintTo(const ViewKey& key, std::ostream* out)
{
    *out << "{" << key.type << ", " << key.middle << ", " << key.id << "}";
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

// The place of item's row among rows; -1 when none is item's.
inline int RowPlace(const std::vector<ViewKey>& rows, int32_t item)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == ViewKey{ViewTypeMenuRow, ViewKeyMiddle, item}) return static_cast<int>(i);
    }
    return -1;
}
