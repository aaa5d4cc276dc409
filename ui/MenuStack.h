// The menu stack: which menus are open, bottom first, the page-menu entries the focused view
// registered, and the client through which screens open and close menus and add entries.
//
// Each open menu is one menu window overlay (ViewKey {1, 8, 0}) on the GroupManager's overlay
// stack, so every push sends the GroupManager command 2 and every pop command 4, and the depth
// here and the GroupManager's overlays move together. At most 20 menus are open; a further one
// is ignored. The page-menu entries are a counted list in ascending order key; the GroupManager
// empties it whenever the focus moves and the focused view adds its entries again. The stack also
// keeps the row y where a sub-menu opens (the last painted selection) and the help-line flag,
// which is on from the start and which nothing turns off.
//
// The stack is one static object guarded by its own recursive Mutex, which every operation takes
// for its whole run (so each is task only, may switch tasks and is never called on an interrupt
// path); the commands are sent with it held. Known limits: AddEntry looks for a duplicate only
// at the place the new entry would go, so one item registered under two order keys is listed
// twice; among equal order keys the entry added last comes first.
#pragma once

#include <cstdint>

#include "kernel/Mutex.h"
#include "runtime/CountedBlock.h"
#include "services/ViewKey.h"

constexpr int MenuStackCapacity = 20;
// The page menu of the focused view; the main menu is 1.
constexpr int32_t MenuPage = 0;
constexpr int32_t MenuMain = 1;

struct MenuEntry;
void DestroyMenuEntry(void* p);
using MenuEntryRef = CountedRef<MenuEntry, DestroyMenuEntry>;

// One page-menu entry: a menu row's ViewKey and the order key it is listed by. A node holds a
// count on the node after it and only points back at the one before, so no counts form a cycle.
struct MenuEntry : ArenaObject {
    ViewKey key;
    int16_t orderKey = 0;
    MenuEntryRef next;
    MenuEntry* previous = nullptr;
};

class MenuStack {
public:
    // Closes the top menu: when one is open, the depth drops by one and the GroupManager pops a
    // menu window.
    static void Pop();
    // The id of the top menu, -1 when none is open.
    static int32_t GetTop();
    // The top menu becomes menuId (a menu window rebuilt as another menu); nothing when none is
    // open.
    static void ReplaceTop(int32_t menuId);
    static int Depth();

    // Where a sub-menu opened from the top menu stands (the top of its window).
    static int16_t SavedRowY();
    static void SetSavedRowY(int16_t y);
    // Whether the page menu shows the help line that points at the main menu.
    static bool HelpLineShown();

    // Copies the ViewKeys of the first capacity entries, in list order, to out; returns how many.
    static int EntryKeys(ViewKey* out, int capacity);
    static int EntryCount();

    static Mutex& Lock() { return mutex_; }

private:
    friend class MenuServerClient;

    static Mutex mutex_;
    static MenuEntryRef head_;
    static MenuEntry* tail_;
    static int16_t entryCount_;
    static int16_t savedRowY_;
    static int16_t depth_;
    static int32_t ids_[MenuStackCapacity];
    static uint8_t helpLineShown_;
};

// The MenuServer's client: an empty object made where a menu is opened or all are closed.
class MenuServerClient : public ArenaObject {
public:
    // Pushes menuId and has the GroupManager open a menu window for it; nothing at depth 20.
    void ShowMenu(int32_t menuId);
    // Pops every open menu, one GroupManager pop each.
    void CloseAll();
    // Adds key to the page-menu entries after every entry of a smaller order key; nothing when
    // the entry found there has the same key, or when the heap has no room.
    void AddEntry(const ViewKey& key, int16_t orderKey);
    // Empties the page-menu entries.
    void ClearEntries();
};

inline void DestroyMenuServerClient(void* p) { DestroyCounted<MenuServerClient>(p); }
