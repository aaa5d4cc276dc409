// ItemList: the counted doubly linked list of the list controls and the other containers.
//
// Every node is a counted heap object of type T that holds counted references to its neighbours:
// T names its holder type as T::Ref (a CountedRef with T's destroy function) and has the members
// `Ref next` and `Ref prev`, declared after its payload so that its destructor releases prev,
// then next, then the payload. A list of two or more nodes is therefore a reference cycle: only
// Clear (which the destructor runs) breaks it, from the tail backwards, so every node is
// destroyed from a release one level deep and no chain of destructors recurses along the list.
// A node that someone else still holds outlives Clear, keeping its predecessors alive through
// its prev until it goes.
//
// InsertBefore and the walks trust their nodes to belong to this list; Remove walks the list to
// make sure (a node of another list, or of none, is ignored), so a stray node never corrupts
// either list or the count. Lists are short (the entries of one control), so the walk is cheap.
// Nothing here locks: a list belongs to one control or container, used by one task at a time.
#pragma once

#include <cstdint>

template <class T>
class ItemList {
public:
    using Ref = typename T::Ref;

    ItemList() = default;
    ItemList(const ItemList&) = delete;
    ItemList& operator=(const ItemList&) = delete;
    ~ItemList() { Clear(); }

    // node becomes the tail (and the head of an empty list); nothing for a null node.
    void Append(T* node)
    {
        if (node == nullptr) return;
        Ref held(node);
        node->next.Release();
        node->prev = tail;
        if (tail) {
            tail->next = node;
        } else {
            head = node;
        }
        tail = node;
        ++count;
    }

    // Inserts node before position; a null position appends.
    void InsertBefore(T* node, T* position)
    {
        if (node == nullptr) return;
        if (position == nullptr) {
            Append(node);
            return;
        }
        Ref held(node);
        node->prev = position->prev;
        node->next = position;
        if (position->prev) {
            position->prev->next = node;
        } else {
            head = node;
        }
        position->prev = node;
        ++count;
    }

    // Unlinks the head into out (its links cleared); false, and out null, for an empty list.
    bool PopFront(Ref& out)
    {
        out = head;
        if (!out) return false;
        head = out->next;
        if (head) {
            head->prev.Release();
        } else {
            tail.Release();
        }
        out->next.Release();
        --count;
        return true;
    }

    // Unlinks node, repairing head and tail, and clears its links; nothing for a null node or one
    // that is not linked in this list.
    void Remove(T* node)
    {
        if (!Contains(node)) return;
        Ref held(node);
        if (node->prev) {
            node->prev->next = node->next;
        } else {
            head = node->next;
        }
        if (node->next) {
            node->next->prev = node->prev;
        } else {
            tail = node->prev;
        }
        node->next.Release();
        node->prev.Release();
        --count;
    }

    // Whether node is one of this list's nodes (a walk from the head); false for null.
    bool Contains(const T* node) const
    {
        for (const T* n = head.Get(); n != nullptr; n = n->next.Get()) {
            if (n == node) return true;
        }
        return false;
    }

    // The node after node; the head for a null node.
    Ref Next(T* node) const { return node != nullptr ? node->next : head; }
    // The node before node; the tail for a null node.
    Ref Previous(T* node) const { return node != nullptr ? node->prev : tail; }

    // Breaks the cycle from the tail backwards: each node's next goes, then the tail moves to its
    // prev, so the node after it loses its last list reference and goes.
    void Clear()
    {
        while (tail) {
            tail->next.Release();
            tail = tail->prev;
        }
        head.Release();
        count = 0;
    }

    int16_t count = 0;
    Ref head;
    Ref tail;
};
