// The counted doubly linked list: linking and unlinking keep head, tail, count and both links of
// every node right; Clear breaks the reference cycle from the tail so that every node goes and
// the arena comes back, while a node held elsewhere outlives it; the list item's own destroy
// function. Runs on the arena without the kernel.
#include "ui/ItemList.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/ArenaHeap.h"
#include "runtime/CountedBlock.h"
#include "ui/ListItem.h"

namespace {

// A node that names itself and logs its destruction.
class Node;
// Declared ahead of Node because Node::Ref names it as the destroy function of every reference to
// a node.
void DestroyNode(void* p);

class Node : public ArenaObject {
public:
    using Ref = CountedRef<Node, DestroyNode>;

    Node(char name, std::string* log) : name(name), log(log) {}
    // Appends the name to the shared log, so the log string is the order in which nodes were
    // destroyed.
    ~Node() { log->push_back(name); }

    char name;
    std::string* log;
    // Both links are counted references, so every pair of neighbours holds each other and a list
    // forms a cycle of references.
    Ref next;
    Ref prev;
};

// The destroy function each Node::Ref carries; it hands the block to DestroyCounted as a Node, so
// the destructor and its log entry run.
void DestroyNode(void* p) { DestroyCounted<Node>(p); }

using List = ItemList<Node>;

// The references held to a counted block (CountedBlock.h: -1 is none).
int References(const void* p) { return -1 - *CountWordOf(const_cast<void*>(p)); }

// The names from the head along next, and from the tail along prev; each walk also checks that
// the links agree both ways.
std::string Forward(const List& list)
{
    std::string names;
    const Node* before = nullptr;
    for (const Node* n = list.head.Get(); n != nullptr; n = n->next.Get()) {
        EXPECT_EQ(n->prev.Get(), before) << n->name << ": prev does not name the node before it";
        names += n->name;
        before = n;
    }
    // After the walk, before is the last node reached, or null when the list is empty, so an empty
    // list must also have a null tail.
    EXPECT_EQ(list.tail.Get(), before) << "the tail is not the last node";
    // The count must match the walk, e.g. three for "abc".
    EXPECT_EQ(static_cast<int>(names.size()), list.count) << names;
    return names;
}

std::string Backward(const List& list)
{
    std::string names;
    // Checks nothing itself; the tests compare its result with the reverse of the forward walk.
    for (const Node* n = list.tail.Get(); n != nullptr; n = n->prev.Get()) names += n->name;
    return names;
}

class ItemListTest : public ::testing::Test {
protected:
    // TearDown compares against this, so a test fails if any node survives it, for example one
    // kept alive by an unbroken cycle.
    void SetUp() override { bytesAtStart = HeapBytesInUse(); }
    void TearDown() override { EXPECT_EQ(HeapBytesInUse(), bytesAtStart) << "the test left blocks behind"; }

    // The raw pointer is held by nothing until a list or a Ref takes it.
    Node* Make(char name) { return new Node(name, &log); }

    int bytesAtStart = 0;
    std::string log;
};

}  // namespace

TEST_F(ItemListTest, AppendAndInsertBeforeLinkBothWays)
{
    {
        List list;
        // With an empty list, neither the node after none nor the node before none exists.
        EXPECT_FALSE(list.Next(nullptr));
        EXPECT_FALSE(list.Previous(nullptr));

        Node* b = Make('b');
        list.Append(b);
        EXPECT_EQ(list.head.Get(), b);
        EXPECT_EQ(list.tail.Get(), b);
        Node* d = Make('d');
        list.Append(d);
        Node* a = Make('a');
        list.InsertBefore(a, b);
        Node* c = Make('c');
        list.InsertBefore(c, d);
        // A null anchor appends, so 'e' lands after 'd'.
        list.InsertBefore(Make('e'), nullptr);
        // Null nodes are ignored; the forward walk below still counts five.
        list.Append(nullptr);
        list.InsertBefore(nullptr, b);
        EXPECT_EQ(Forward(list), "abcde");
        EXPECT_EQ(Backward(list), "edcba");

        EXPECT_EQ(list.Next(nullptr).Get(), a) << "the node after none is the head";
        EXPECT_EQ(list.Previous(nullptr)->name, 'e') << "the node before none is the tail";
        EXPECT_EQ(list.Next(b).Get(), c);
        EXPECT_EQ(list.Previous(b).Get(), a);
        EXPECT_FALSE(list.Next(list.tail.Get()));
        EXPECT_FALSE(list.Previous(a));

        // Each inner node is held by its two neighbours; an end node by one neighbour and the list.
        EXPECT_EQ(References(c), 2);
        EXPECT_EQ(References(a), 2);
        // The tail 'e' is held by the list's tail and by the next of 'd'.
        EXPECT_EQ(References(list.tail.Get()), 2);
        EXPECT_EQ(log, "");
    }
    // Leaving the scope destroys the list, and the nodes go tail first.
    EXPECT_EQ(log, "edcba") << "the list goes with its nodes, from the tail";
}

TEST_F(ItemListTest, PopFrontAndRemoveUnlinkAndClearTheLinks)
{
    struct Case {
        const char* what;
        std::string removed;  // node names, in the order removed
        std::string left;
    };
    // "bcad" removes b, c, a and d in that order, leaving an empty list.
    const Case cases[] = {
        {"the head", "a", "bcd"},
        {"an inner node", "c", "abd"},
        {"the tail", "d", "abc"},
        {"all, from the middle out", "bcad", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        List list;
        Node* nodes[4];
        for (int i = 0; i < 4; ++i) {
            nodes[i] = Make(static_cast<char>('a' + i));
            list.Append(nodes[i]);
        }
        for (char name : c.removed) {
            // Keeps the node alive past Remove so its links can be checked; kept goes at the end
            // of each pass, so the log gets names in removal order.
            Node::Ref kept(nodes[name - 'a']);
            list.Remove(kept.Get());
            EXPECT_FALSE(kept->next) << name;
            EXPECT_FALSE(kept->prev) << name;
            EXPECT_EQ(References(kept.Get()), 1) << name << ": the list keeps no reference to a removed node";
        }
        EXPECT_EQ(log, c.removed) << "a removed node goes with its last reference";
        EXPECT_EQ(Forward(list), c.left);
        // The head is null exactly when no node is left.
        EXPECT_EQ(list.head.Get() == nullptr, c.left.empty());
    }

    log.clear();
    List list;
    Node::Ref out;
    // Popping an empty list fails and leaves out empty.
    EXPECT_FALSE(list.PopFront(out));
    EXPECT_FALSE(out);
    for (char name : std::string("xyz")) list.Append(Make(name));
    std::string popped;
    // Each pop overwrites out, which drops the node popped before, and the final failed pop clears
    // out.
    while (list.PopFront(out)) {
        popped += out->name;
        EXPECT_FALSE(out->next);
        EXPECT_FALSE(out->prev);
        EXPECT_EQ(References(out.Get()), 1);
        // Called only for the link checks it makes on what is left.
        Forward(list);
    }
    EXPECT_EQ(popped, "xyz");
    EXPECT_FALSE(out) << "an empty list pops nothing";
    EXPECT_FALSE(list.tail);
    EXPECT_EQ(list.count, 0);
}

TEST_F(ItemListTest, RemovingANodeOfNoListOrOfAnotherChangesNothing)
{
    List list;
    List other;
    for (char name : std::string("abc")) list.Append(Make(name));
    Node* foreign = Make('x');
    other.Append(foreign);
    other.Append(Make('y'));
    Node::Ref loose(Make('z'));

    // 'x' is another list's head, 'y' its tail, and 'z' belongs to no list; none of them is
    // unlinked from this list, and no node is destroyed.
    list.Remove(foreign);
    list.Remove(other.tail.Get());
    list.Remove(loose.Get());
    list.Remove(nullptr);
    EXPECT_EQ(Forward(list), "abc");
    EXPECT_EQ(Forward(other), "xy");
    EXPECT_EQ(log, "");
}

TEST_F(ItemListTest, ClearFreesEveryNodeFromTheTailAndTheListCanBeUsedAgain)
{
    List list;
    for (char name : std::string("abcdef")) list.Append(Make(name));
    list.Clear();
    // Clear destroys from the tail, f first.
    EXPECT_EQ(log, "fedcba");
    EXPECT_EQ(list.count, 0);
    EXPECT_FALSE(list.head);
    EXPECT_FALSE(list.tail);
    EXPECT_EQ(HeapBytesInUse(), bytesAtStart) << "no node is left in a cycle";

    list.Append(Make('g'));
    list.Append(Make('h'));
    EXPECT_EQ(Forward(list), "gh");
    list.Clear();
    // Clearing an empty list destroys nothing, so the log only gains "hg".
    list.Clear();
    EXPECT_EQ(log, "fedcbahg");
}

TEST_F(ItemListTest, ANodeHeldElsewhereOutlivesClearWithTheNodesBeforeIt)
{
    Node::Ref held;
    {
        List list;
        for (char name : std::string("abcd")) list.Append(Make(name));
        // Holds 'c', the third node.
        held = list.head->next->next;
        list.Clear();
        // Only 'd' goes, since c's next and the list's tail were its sole holders; c keeps b alive
        // through prev, and b keeps a.
        EXPECT_EQ(log, "d") << "the nodes after the held one go";
        EXPECT_FALSE(held->next);
    }
    EXPECT_EQ(held->name, 'c');
    EXPECT_EQ(held->prev->name, 'b');
    // Dropping the last reference to 'c' frees c, then b, then a along the prev links.
    held.Release();
    EXPECT_EQ(log, "dcba") << "the held node takes its predecessors with it";
}

TEST_F(ItemListTest, ListItemsGoThroughTheirDestroyFunction)
{
    const int before = HeapBytesInUse();
    {
        ItemList<ListItem> items;
        // Each item carries a caption and an enabled flag.
        items.Append(new ListItem(TextString::FromCString("Feet"), 1));
        items.Append(new ListItem(TextString::FromCString("Fathoms"), 0));
        items.Append(new ListItem(TextString::FromCString("Metres"), 1));
        EXPECT_GT(HeapBytesInUse(), before);
        EXPECT_TRUE(items.Next(items.head.Get())->caption.Equals(TextString::FromCString("Fathoms")));
        EXPECT_EQ(items.Next(items.head.Get())->enabled, 0);
        EXPECT_EQ(items.count, 3);
    }
    // The arena is back where it began, so the captions were freed along with the items.
    EXPECT_EQ(HeapBytesInUse(), before) << "the items and their captions went";
}
