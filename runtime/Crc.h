// The two checksums of the serial protocol, table driven, bytes taken least significant bit
// first, initial value 0 and no final xor.
//
// Crc8 is the Dallas/Maxim CRC-8 (polynomial 0x31, reflected 0x8C); Crc16 is CRC-16/ARC
// (polynomial 0x8005, reflected 0xA001). Their tables are built at compile time, so any thread
// may call them from the first moment on. Appending a frame's CRC (CRC-16 low byte first) gives a
// CRC of 0 over the whole.
#pragma once

#include <cstdint>

// 0 for a length of 0 or less.
uint8_t Crc8(const uint8_t* bytes, int length);
uint16_t Crc16(const uint8_t* bytes, unsigned length);
