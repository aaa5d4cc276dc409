// The menu stack: which menus are open, bottom first, and the client through which screens open
// and close them.
//
// Each open menu is one menu window overlay (ViewKey {1, 8, 0}) on the GroupManager's overlay
// stack, so every push sends the GroupManager command 2 and every pop command 4, and the depth
// here and the GroupManager's overlays move together. At most 20 menus are open; a further one
// is ignored. The stack is one static object guarded by its own recursive Mutex, which every
// operation takes for its whole run (so each is task only, may switch tasks and is never called
// on an interrupt path); the commands are sent with it held.
#pragma once

#include <cstdint>

#include "kernel/Mutex.h"
#include "runtime/CountedBlock.h"

constexpr int MenuStackCapacity = 20;
// The page menu of the focused view; the main menu is 1.
constexpr int32_t MenuPage = 0;
constexpr int32_t MenuMain = 1;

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

    static Mutex& Lock() { return mutex_; }

private:
    friend class MenuServerClient;

    static Mutex mutex_;
    static int16_t depth_;
    static int32_t ids_[MenuStackCapacity];
};

// The MenuServer's client: an empty object made where a menu is opened or all are closed.
class MenuServerClient : public ArenaObject {
public:
    // Pushes menuId and has the GroupManager open a menu window for it; nothing at depth 20.
    void ShowMenu(int32_t menuId);
    // Pops every open menu, one GroupManager pop each.
    void CloseAll();
};

inline void DestroyMenuServerClient(void* p) { DestroyCounted<MenuServerClient>(p); }
