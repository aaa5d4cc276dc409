/*
 * Holds the static menu-stack state and the client operations that change it; every operation
 * takes the stack's Mutex for its whole run. ShowMenu, Pop and CloseAll move the depth and send
 * one overlay push or pop per step, so the depth always matches the GroupManager's menu windows.
 * AddEntry keeps the entry list doubly linked and sorted by order key, and ClearEntries takes it
 * apart node by node.
 */
#include "ui/MenuStack.h"

#include "windowing/GroupManagerClient.h"

namespace {

constexpr ViewKey MenuWindowKey{1, ViewKeyMiddle, 0};

}  // namespace

// The release function the counted refs call when a MenuEntry's count reaches its end.
void DestroyMenuEntry(void* p) { DestroyCounted<MenuEntry>(p); }

Mutex MenuStack::mutex_;
MenuEntryRef MenuStack::head_;
MenuEntry* MenuStack::tail_ = nullptr;
int16_t MenuStack::entryCount_ = 0;
int16_t MenuStack::savedRowY_ = 0;
int16_t MenuStack::depth_ = 0;
int32_t MenuStack::ids_[MenuStackCapacity] = {};
uint8_t MenuStack::helpLineShown_ = 1;

void MenuStack::Pop()
{
    MutexGuard guard(mutex_);
    if (depth_ == 0) return;
    --depth_;
    GroupManagerClient().PopOverlay(MenuWindowKey);
}

int32_t MenuStack::GetTop()
{
    MutexGuard guard(mutex_);
    // ids_[depth_ - 1] is the top: after ShowMenu(1) and then ShowMenu(2), the depth is 2 and this
    // returns 2.
    return depth_ > 0 ? ids_[depth_ - 1] : -1;
}

void MenuStack::ReplaceTop(int32_t menuId)
{
    MutexGuard guard(mutex_);
    if (depth_ > 0) ids_[depth_ - 1] = menuId;
}

int MenuStack::Depth()
{
    MutexGuard guard(mutex_);
    return depth_;
}

int16_t MenuStack::SavedRowY()
{
    MutexGuard guard(mutex_);
    return savedRowY_;
}

void MenuStack::SetSavedRowY(int16_t y)
{
    MutexGuard guard(mutex_);
    savedRowY_ = y;
}

bool MenuStack::HelpLineShown()
{
    MutexGuard guard(mutex_);
    return helpLineShown_ != 0;
}

int MenuStack::EntryKeys(ViewKey* out, int capacity)
{
    MutexGuard guard(mutex_);
    int n = 0;
    for (MenuEntry* entry = head_.Get(); entry != nullptr && n < capacity; entry = entry->next.Get())
        out[n++] = entry->key;
    return n;
}

int MenuStack::EntryCount()
{
    MutexGuard guard(mutex_);
    return entryCount_;
}

void MenuServerClient::ShowMenu(int32_t menuId)
{
    MutexGuard guard(MenuStack::mutex_);
    // At depth 20 the push is dropped before any command is sent, so the depth and the overlays
    // stay in step.
    if (MenuStack::depth_ >= MenuStackCapacity) return;
    MenuStack::ids_[MenuStack::depth_++] = menuId;
    GroupManagerClient().PushOverlay(MenuWindowKey);
}

void MenuServerClient::CloseAll()
{
    MutexGuard guard(MenuStack::mutex_);
    if (MenuStack::depth_ == 0) return;
    GroupManagerClient groupManager;
    // Each step pairs one overlay pop with one decrement, so a depth of 3 sends three pops.
    while (MenuStack::depth_ > 0) {
        groupManager.PopOverlay(MenuWindowKey);
        --MenuStack::depth_;
    }
}

void MenuServerClient::AddEntry(const ViewKey& key, int16_t orderKey)
{
    MutexGuard guard(MenuStack::mutex_);
    MenuEntry* before = MenuStack::head_.Get();
    while (before != nullptr && before->orderKey < orderKey) before = before->next.Get();
    if (before != nullptr && before->key == key) return;
    MenuEntryRef entry = new MenuEntry;
    if (!entry) return;
    entry->key = key;
    entry->orderKey = orderKey;
    // Nothing has an equal or larger key, so the entry is appended at the tail, or becomes the
    // head of an empty list.
    if (before == nullptr) {
        entry->previous = MenuStack::tail_;
        if (MenuStack::tail_ != nullptr)
            MenuStack::tail_->next = entry.Get();
        else
            MenuStack::head_ = entry.Get();
        MenuStack::tail_ = entry.Get();
    } else {
        // The entry is spliced in before `before`: the new node takes a count on before, and the
        // node in front of it (or head_) points at the new node.
        MenuEntry* after = before->previous;
        entry->next = before;
        entry->previous = after;
        before->previous = entry.Get();
        if (after != nullptr)
            after->next = entry.Get();
        else
            MenuStack::head_ = entry.Get();
    }
    ++MenuStack::entryCount_;
}

void MenuServerClient::ClearEntries()
{
    MutexGuard guard(MenuStack::mutex_);
    // Unlinked one node at a time, so a long list is not freed by a chain of nested releases.
    MenuEntryRef entry = MenuStack::head_;
    // head_ gives up its count first, while entry still holds the first node alive.
    MenuStack::head_.Release();
    while (entry) {
        MenuEntryRef next = entry->next;
        // Clearing next before moving on leaves each node held only by the local refs, so each
        // release frees a single node.
        entry->next.Release();
        entry = next;
    }
    MenuStack::tail_ = nullptr;
    MenuStack::entryCount_ = 0;
}
