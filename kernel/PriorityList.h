// An intrusive doubly linked list kept in priority order, linked through the nodes' own next and
// previous pointers.
//
// A node is inserted before the first node of lower priority, so after every node of its own
// priority: first in, first out among equals. A node is in at most one list at a time. The lists
// hold kernel state: every operation needs the kernel lock held, never switches tasks and is safe
// on an interrupt path.
#pragma once

#include <cstdint>

template <class Node, uint8_t (*PriorityOf)(const Node*)>
class PriorityList {
public:
    void Insert(Node* node)
    {
        Node* after = last_;
        while (after != nullptr && PriorityOf(after) < PriorityOf(node)) after = after->previous;
        node->previous = after;
        node->next = after != nullptr ? after->next : first_;
        if (node->next != nullptr)
            node->next->previous = node;
        else
            last_ = node;
        if (after != nullptr)
            after->next = node;
        else
            first_ = node;
        ++count_;
    }

    void Unlink(Node* node)
    {
        if (node->previous != nullptr)
            node->previous->next = node->next;
        else
            first_ = node->next;
        if (node->next != nullptr)
            node->next->previous = node->previous;
        else
            last_ = node->previous;
        node->next = nullptr;
        node->previous = nullptr;
        --count_;
    }

    // Unlinks and returns the first node, or null when the list is empty.
    Node* PopFirst()
    {
        Node* node = first_;
        if (node != nullptr) Unlink(node);
        return node;
    }

    void Clear()
    {
        while (first_ != nullptr) Unlink(first_);
    }

    bool Contains(const Node* node) const
    {
        for (const Node* n = first_; n != nullptr; n = n->next)
            if (n == node) return true;
        return false;
    }

    Node* First() const { return first_; }
    Node* Last() const { return last_; }
    int Count() const { return count_; }

private:
    int16_t count_ = 0;
    Node* first_ = nullptr;
    Node* last_ = nullptr;
};
