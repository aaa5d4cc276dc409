// The component registry on the test thread alone: before the kernel runs, its mutex passes
// through and notices are queued without any task switch.
#include <vector>

#include <gtest/gtest.h>

#include "kernel/ComponentRegistry.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "kernel/ServerClient.h"

namespace {

// The parts of a RegistryNotice the tests compare: its command, the server id, and the index of
// the address it announces.
struct Notice {
    int command;
    int serverId;
    int16_t index;
};

// Takes every notice queued for a watcher.
std::vector<Notice> Drain(Mailbox& watcher)
{
    std::vector<Notice> notices;
    MessageRef message;
    // Get answers KernelSuccess while notices are queued, so the loop takes them all and ends at
    // the first failure without waiting; each notice must come from ServerComponentServer.
    while (watcher.Get(message) == KernelSuccess) {
        auto* notice = static_cast<RegistryNotice*>(message.Get());
        EXPECT_EQ(notice->type, ServerComponentServer);
        notices.push_back({notice->command, notice->serverId, notice->address.index});
    }
    return notices;
}

// The tests tell servers apart only by this index; the second field is the same for every one.
MailboxAddress Server(int n) { return MailboxAddress(static_cast<int16_t>(n), 3); }

}  // namespace

TEST(ComponentRegistry, WatchPrimaryAnswersAtOnceOrAtTheFirstRegistration)
{
    Mailbox* early = new Mailbox;
    Mailbox* late = new Mailbox;
    // With nothing registered for id 40 yet, the watch queues no notice.
    ComponentRegistry::WatchPrimary(40, early->Address());
    EXPECT_TRUE(Drain(*early).empty());

    ASSERT_EQ(ComponentRegistry::Register(40, RegistrationPriority, Server(7), {1, 0}), 0);
    std::vector<Notice> notices = Drain(*early);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].command, PrimaryServerChangedNotice);
    EXPECT_EQ(notices[0].serverId, 40);
    EXPECT_EQ(notices[0].index, 7);

    // A watcher that comes after a registration is told the current primary at once.
    ComponentRegistry::WatchPrimary(40, late->Address());
    notices = Drain(*late);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].index, 7);
}

TEST(ComponentRegistry, SameAddressTwiceIsOneRegistrationButTwoRegisteredNotices)
{
    Mailbox* registered = new Mailbox;
    Mailbox* primary = new Mailbox;
    ComponentRegistry::WatchRegistered(41, registered->Address());
    ComponentRegistry::WatchPrimary(41, primary->Address());
    ComponentRegistry::Register(41, RegistrationPriority, Server(8), {1, 0});
    // The same address again, with other info: the count stays 1 and the first info is kept, yet
    // the registered watcher hears both registrations while the primary watcher hears only one
    // change.
    ComponentRegistry::Register(41, RegistrationPriority, Server(8), {2, 0});

    int16_t count = 0;
    ComponentRegistry::Count(41, count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Drain(*registered).size(), 2u);
    EXPECT_EQ(Drain(*primary).size(), 1u);
    MailboxAddress address;
    RegistrationInfo info;
    ComponentRegistry::Lookup(41, address, info);
    EXPECT_EQ(info.value, 1) << "a second registration changes nothing";

    // A different address of equal priority becomes the primary one, and the watchers hear it.
    ComponentRegistry::Register(41, RegistrationPriority, Server(9), {1, 0});
    // Server 9 of equal priority takes over as primary; its notice carries index 9.
    std::vector<Notice> notices = Drain(*primary);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].index, 9);
    // With two entries, position 1 holds the earlier address 8 and answers 0; position 2 is past
    // the end and answers 1.
    ASSERT_EQ(ComponentRegistry::GetNth(41, 1, address, info), 0);
    EXPECT_EQ(address.index, 8);
    EXPECT_EQ(ComponentRegistry::GetNth(41, 2, address, info), 1);
}

TEST(ComponentRegistry, IdsOutsideTheTableAreRefusedEverywhere)
{
    Mailbox* watcher = new Mailbox;
    // -1 and 100 fall outside the table; 65536 + 42 does too, though its low 16 bits are 42.
    for (int id : {-1, 100, 65536 + 42}) {
        EXPECT_EQ(ComponentRegistry::Register(id, RegistrationPriority, Server(5), {1, 0}), 1) << id;
        MailboxAddress address(3, 3);
        RegistrationInfo info{7, 7};
        // A refused Lookup also clears the address and the info it was given.
        EXPECT_EQ(ComponentRegistry::Lookup(id, address, info), 1) << id;
        EXPECT_TRUE(address.Equals(MailboxAddress()));
        EXPECT_EQ(info.value, 0);
        int16_t count = 5;
        ComponentRegistry::Count(id, count);
        EXPECT_EQ(count, 0);
        // The refused watches are checked below: registering id 42 must reach none of them.
        ComponentRegistry::WatchPrimary(id, watcher->Address());
    }
    // An id that wraps to a watched one as a 16-bit number is not heard either.
    ComponentRegistry::Register(42, RegistrationPriority, Server(5), {1, 0});
    EXPECT_TRUE(Drain(*watcher).empty());
}

TEST(ComponentRegistry, ClientOfAnUnregisteredServerHoldsNoAddress)
{
    // With no server registered, the client holds the empty address but still a reply address of
    // its own.
    ServerClient client(ServerSonar, MailboxAddress());
    EXPECT_TRUE(client.ServerAddress().Equals(MailboxAddress()));
    EXPECT_NE(client.ReplyAddress().index, -1);

    ComponentRegistry::Register(ServerTests, RegistrationPriority, Server(11), {1, 0});
    TestsClient tests;
    EXPECT_EQ(tests.ServerAddress().index, 11);
}
