// The MenuServer's page-menu entries: a view adds the items of its page menu when the
// GroupManager asks it to register them (ScreenEvent 38).
//
// The MenuServer and its menu window come with their own code; until then MenuServerAddEntry
// registers nothing, so the page menu shows only what the menu stand-in shows. Task only.
#pragma once

#include <cstdint>

#include "services/ViewKey.h"

// The ViewKey type of a menu item.
constexpr int32_t MenuItemViewType = 4;

// Adds the menu item {4, 8, item} at position in the page menu being built. Registers nothing
// until the MenuServer is built.
inline void MenuServerAddEntry(int32_t /*item*/, int32_t /*position*/) {}
