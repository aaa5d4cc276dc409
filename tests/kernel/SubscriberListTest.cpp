// Subscriber lists: capacity, matching removal, and removal while a publisher scans.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/SubscriberList.h"

namespace {

// Exercises a fixed-capacity subscriber list: adds that fail once it is full, removal that needs
// both key and address to match, removal by index during a forward scan, and release of the
// counted context each entry may hold. Context counts its own destructions, so the last test can
// check that every context is released exactly once: on removal, on Clear, or when the list is
// destroyed.
int contextsDestroyed = 0;

class Context : public CountedObject {
public:
    ~Context() override { ++contextsDestroyed; }
};

// Entries differ only in the first field, so Address(1) and Address(2) are distinct subscribers.
MailboxAddress Address(int n) { return MailboxAddress(static_cast<int16_t>(n), 7); }

}  // namespace

TEST(SubscriberList, RefusesBeyondItsCapacityAndRemovesOnlyExactMatches)
{
    SubscriberList list(2);
    EXPECT_TRUE(list.Add(5, Address(1)));
    EXPECT_TRUE(list.AddAny(Address(2)));
    EXPECT_FALSE(list.Add(5, Address(3)));
    EXPECT_EQ(list.Count(), 2);

    EXPECT_FALSE(list.Remove(6, Address(1))) << "the key must match too";
    EXPECT_FALSE(list.Remove(5, Address(2))) << "the address must match too";
    EXPECT_FALSE(list.RemoveAny(Address(1)));
    EXPECT_TRUE(list.RemoveAny(Address(2)));
    EXPECT_TRUE(list.Remove(5, Address(1)));
    EXPECT_EQ(list.Count(), 0);
}

TEST(SubscriberList, ScanAndRemoveSeesEverySubscriberOnce)
{
    // Which of five entries the publisher removes as it meets them.
    const std::vector<std::string> patterns = {"-----", "xxxxx", "x----", "----x", "x-x-x", "-x-x-", "xx---", "---xx"};
    for (const std::string& pattern : patterns) {
        SubscriberList list(5);
        for (int i = 0; i < 5; ++i) list.Add(i, Address(i));
        std::vector<int> seen;
        // Count is read again each round because RemoveAt shrinks the list.
        for (int16_t i = 0; i < list.Count(); ++i) {
            int key = list.At(i).key;
            seen.push_back(key);
            // With pattern "x----", removing key 0 moves key 4 into slot 0 and steps i back, so
            // key 4 is seen on the next round.
            if (pattern[static_cast<std::size_t>(key)] == 'x') list.RemoveAt(i);
        }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4})) << pattern;
        int kept = 0;
        for (char c : pattern) kept += c == '-';
        EXPECT_EQ(list.Count(), kept) << pattern;
        for (int16_t i = 0; i < list.Count(); ++i)
            EXPECT_EQ(pattern[static_cast<std::size_t>(list.At(i).key)], '-') << pattern;
    }
}

TEST(SubscriberList, RemovalMovesTheLastEntryAndContextsAreReleasedOnce)
{
    contextsDestroyed = 0;
    {
        SubscriberList list(3);
        for (int i = 0; i < 3; ++i) list.Add(i, Address(i), new Context);
        int16_t index = 0;
        // Index 0 takes the last entry, key 2, and becomes -1, so a caller's ++i revisits slot 0.
        list.RemoveAt(index);
        EXPECT_EQ(index, -1);
        EXPECT_EQ(list.At(0).key, 2);
        EXPECT_EQ(contextsDestroyed, 1);
        int16_t beyond = 2;
        // Index 2 is past the two entries left, so nothing is removed and the index stays as it
        // is.
        list.RemoveAt(beyond);
        EXPECT_EQ(beyond, 2);
        EXPECT_EQ(list.Count(), 2);
        list.Clear();
        EXPECT_EQ(contextsDestroyed, 3);
        list.Add(9, Address(9), new Context);
    }
    EXPECT_EQ(contextsDestroyed, 4) << "destroying the list releases what it still holds";
}
