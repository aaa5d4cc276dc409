// The address of a mailbox: a slot index 0 to 99 and the generation of the mailbox that was given
// the slot, so that an address outlives its mailbox harmlessly. {-1, 0} names no mailbox.
#pragma once

#include <cstdint>

struct MailboxAddress {
    int16_t index = -1;
    int16_t generation = 0;

    MailboxAddress() = default;
    MailboxAddress(int16_t index, int16_t generation) : index(index), generation(generation) {}
    // The packed form: index in the low 16 bits, generation in the high 16 bits.
    explicit MailboxAddress(int32_t packed)
        : index(static_cast<int16_t>(packed & 0xFFFF)), generation(static_cast<int16_t>((packed >> 16) & 0xFFFF))
    {
    }
    int32_t Packed() const
    {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(generation)) << 16 |
                                    static_cast<uint16_t>(index));
    }

    bool Equals(const MailboxAddress& other) const { return index == other.index && generation == other.generation; }
    bool NotEquals(const MailboxAddress& other) const { return !Equals(other); }
};

// What a waiting mailbox stores; every caller passes zeros.
struct WaitFilter {
    int16_t shortValue = 0;
    int32_t longValue = 0;
    bool IsZero() const { return shortValue == 0 && longValue == 0; }
};
