/*
 * Builds and keeps the mode list that the mode window reads. Each add first measures the name in
 * the language's font, then renames or creates the node, relinks it in order-key order and
 * recomputes the cached widths. Modes and each mode's windows share one set of list templates:
 * counted next references own the nodes, while plain previous pointers and tail pointers only
 * point. Every relink takes a local counted reference first, so a node never drops to zero
 * references while it is between lists.
 */
#include "ui/ModeList.h"

#include <algorithm>

#include "graphics/GraphicsServer.h"
#include "windowing/GroupManager.h"

const int8_t ModeListFonts[LanguageCount] = {11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11};

int ModeListFont(int language)
{
    // A language outside 0 to LanguageCount - 1 falls back to English's entry, so a bad index
    // never reads past the table.
    return language >= 0 && language < LanguageCount ? ModeListFonts[language] : ModeListFonts[LanguageEnglish];
}

namespace {

ModeList modeList;

int16_t NameWidth(const TextString& name, int language)
{
    Point size;
    // Measured in the language's font, so the same name can give a different width in another
    // language.
    GraphicsMeasureText(ModeListFont(language), name, size);
    return size.x;
}

// The node of a list (modes or windows) with the given id, or null.
template <class Node, class Id>
Node* FindNode(Node* node, Id Node::*idField, int32_t id)
{
    for (; node != nullptr; node = node->next.Get())
        if (node->*idField == id) return node;
    return nullptr;
}

// Links node into the list of head and tail before the first node with a larger order key.
template <class Node, class Ref>
void InsertNode(Ref& head, Node*& tail, Node* node)
{
    Node* after = nullptr;
    // The `<=` walks past every node with an equal key, so a node with key 3 added to keys 1, 3, 3
    // goes after the second 3 and equal keys keep the order they came in.
    for (Node* n = head.Get(); n != nullptr && n->orderKey <= node->orderKey; n = n->next.Get()) after = n;
    Ref& link = after != nullptr ? after->next : head;
    // The new node takes over the old successor before link is overwritten; otherwise that
    // assignment would drop the only owning reference to the rest of the list.
    node->next = link.Get();
    node->previous = after;
    link = node;
    if (node->next)
        node->next->previous = node;
    else
        tail = node;
}

// Takes node out of the list of head and tail; its own links are cleared.
template <class Node, class Ref>
void UnlinkNode(Ref& head, Node*& tail, Node* node)
{
    // Holds the node alive: the next line clears the only owning reference that the list had to
    // it.
    Ref keep = node;
    Ref& link = node->previous != nullptr ? node->previous->next : head;
    link = node->next.Get();
    if (node->next)
        node->next->previous = node->previous;
    else
        tail = node->previous;
    // Clears the node's own links, so a node still held elsewhere neither keeps the rest of the
    // list alive nor walks into it.
    node->next.Release();
    node->previous = nullptr;
}

// Releases a list from its head one node at a time.
template <class Node, class Ref>
void ReleaseNodes(Ref& head, Node*& tail)
{
    while (head) {
        // The local reference keeps this node until the end of the iteration. Its next is released
        // first, so destroying it cannot start a chain of destructors down the list.
        Ref node = head;
        head = node->next.Get();
        node->next.Release();
        node->previous = nullptr;
    }
    tail = nullptr;
}

}  // namespace

Mode::~Mode() { ReleaseNodes(windowHead, windowTail); }

ModeWindowItem* Mode::FindWindow(int32_t windowId) const
{
    return FindNode(windowHead.Get(), &ModeWindowItem::windowId, windowId);
}

ModeWindowItem* Mode::NextWindow(const ModeWindowItem* item) const
{
    return item != nullptr ? item->next.Get() : windowHead.Get();
}

ModeWindowItem* Mode::PreviousWindow(const ModeWindowItem* item) const
{
    return item != nullptr ? item->previous : windowTail;
}

ModeList& ModeList::Instance() { return modeList; }

void ModeList::Clear()
{
    ReleaseNodes(head_, tail_);
    count_ = 0;
    widestRow_ = 0;
    tabWidthSum_ = 0;
    windowWidth_ = 0;
}

void ModeList::AddMode(int32_t modeId, const TextString& name, int16_t orderKey, int language)
{
    const int16_t tabWidth = static_cast<int16_t>(NameWidth(name, language) + ModeTabPadding);
    Mode* mode = Find(modeId);
    if (mode != nullptr) {
        // Only the difference goes into the sum: renaming a 40-wide tab to 55 wide turns a sum of
        // 100 into 115.
        tabWidthSum_ = static_cast<int16_t>(tabWidthSum_ + tabWidth - mode->tabWidth);
        // Unlink drops the list's owning reference, so this one keeps the mode alive until Insert
        // links it again.
        ModeRef keep = mode;
        // Unlink and Insert lower and raise count_, so renaming a mode leaves the count unchanged.
        Unlink(mode);
        mode->name = name;
        mode->tabWidth = tabWidth;
        mode->orderKey = orderKey;
        Insert(mode);
    } else {
        ModeRef created = new Mode;
        // With no heap room the mode is not added and the sum and widths stay as they were.
        if (!created) return;
        created->modeId = modeId;
        created->name = name;
        created->tabWidth = tabWidth;
        created->orderKey = orderKey;
        Insert(created.Get());
        tabWidthSum_ = static_cast<int16_t>(tabWidthSum_ + tabWidth);
    }
    UpdateWidths();
}

void ModeList::AddWindow(int32_t modeId, int32_t windowId, const TextString& name, int16_t orderKey, int language)
{
    Mode* mode = Find(modeId);
    if (mode == nullptr) return;
    const int16_t rowWidth = static_cast<int16_t>(NameWidth(name, language) + ModeRowPadding);
    ModeWindowItemRef item = mode->FindWindow(windowId);
    // A window named again is unlinked and relinked at its new key, and its count stays the same.
    if (item) {
        UnlinkNode(mode->windowHead, mode->windowTail, item.Get());
    } else {
        item = new ModeWindowItem;
        if (!item) return;
        item->windowId = windowId;
        ++mode->windowCount;
    }
    item->name = name;
    item->rowWidth = rowWidth;
    item->orderKey = orderKey;
    InsertNode(mode->windowHead, mode->windowTail, item.Get());
    // From the count, so that naming a window again does not lengthen the list.
    mode->listHeight = static_cast<int16_t>(mode->windowCount * ModeRowHeight);
    // Recomputed over every window, because a renamed row can become narrower than the old widest
    // one.
    int16_t widest = 0;
    for (ModeWindowItem* w = mode->windowHead.Get(); w != nullptr; w = w->next.Get())
        widest = std::max(widest, w->rowWidth);
    mode->widestRow = widest;
    UpdateWidths();
}

Mode* ModeList::Find(int32_t modeId) const { return FindNode(head_.Get(), &Mode::modeId, modeId); }

Mode* ModeList::Next(const Mode* mode) const { return mode != nullptr ? mode->next.Get() : head_.Get(); }

Mode* ModeList::Previous(const Mode* mode) const { return mode != nullptr ? mode->previous : tail_; }

void ModeList::Insert(Mode* mode)
{
    InsertNode(head_, tail_, mode);
    ++count_;
}

void ModeList::Unlink(Mode* mode)
{
    UnlinkNode(head_, tail_, mode);
    --count_;
}

void ModeList::UpdateWidths()
{
    int16_t widest = 0;
    for (Mode* m = head_.Get(); m != nullptr; m = m->next.Get())
        if (m->windowCount > 1) widest = std::max(widest, m->widestRow);
    widestRow_ = widest;
    // With tabs of 50 and 60 (sum 110) and a widest counted row of 90, the window is 110 wide.
    windowWidth_ = std::max(widestRow_, tabWidthSum_);
}

void ModeServerClient::ClearModes() { ModeList::Instance().Clear(); }

void ModeServerClient::AddMode(int32_t modeId, const TextString& name, int16_t orderKey)
{
    // The name is measured in the GroupManager's current language.
    ModeList::Instance().AddMode(modeId, name, orderKey, GroupManager::Instance().language);
}

void ModeServerClient::AddWindow(int32_t modeId, int32_t windowId, const TextString& name, int16_t orderKey)
{
    ModeList::Instance().AddWindow(modeId, windowId, name, orderKey, GroupManager::Instance().language);
}
