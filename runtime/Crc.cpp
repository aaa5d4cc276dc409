/*
 * Builds the reflected CRC-8 and CRC-16 lookup tables at compile time, checks sample entries with
 * static_assert, and folds each input byte into the running value with one table lookup.
 */
#include "runtime/Crc.h"

#include <array>

namespace {

// Entry i is i after eight reflected shift-and-xor rounds.
template <class T, T Polynomial>
constexpr std::array<T, 256> MakeReflectedTable()
{
    std::array<T, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        T crc = static_cast<T>(i);
        for (int bit = 0; bit < 8; ++bit) crc = static_cast<T>((crc & 1) != 0 ? (crc >> 1) ^ Polynomial : crc >> 1);
        table[i] = crc;
    }
    return table;
}

constexpr auto Crc8Table = MakeReflectedTable<uint8_t, 0x8C>();
constexpr auto Crc16Table = MakeReflectedTable<uint16_t, 0xA001>();

static_assert(Crc8Table[1] == 0x5E && Crc8Table[128] == 0x8C);
static_assert(Crc16Table[1] == 0xC0C1 && Crc16Table[128] == 0xA001);

}  // namespace

uint8_t Crc8(const uint8_t* bytes, int length)
{
    uint8_t crc = 0;
    for (int i = 0; i < length; ++i) crc = Crc8Table[crc ^ bytes[i]];
    return crc;
}

uint16_t Crc16(const uint8_t* bytes, unsigned length)
{
    uint16_t crc = 0;
    // The low byte of the register, xored with the input byte, picks the entry while the high byte
    // moves down.
    for (unsigned i = 0; i < length; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ Crc16Table[(crc ^ bytes[i]) & 0xFF]);
    return crc;
}
