#pragma once

#include "utils/C_TByteArray.h"

// CRC-24 of OpenPGP (RFC 4880): polynomial 0x864CFB, initial value 0xB704CE,
// MSB first, no reflection, no final XOR. Resource ids are derived from names
// with it, so every participant must compute the same value.
//
// The lookup table is built at compile time: a checksum taken before start-up
// has run is still right, and no thread can see a half-built table.

// Kept for start-up code; the table is always ready, so this does nothing.
void F_CRC_InicializaTabla();

// The count is 16 bits wide: longer inputs are checked only in their first
// (length modulo 65536) bytes. Null bytes count as an empty input.
unsigned int F_CRC_CalculaCheckSum(const unsigned char* bytes, unsigned short length);

// Checksum of the array's first (size modulo 65536) bytes.
unsigned int crc24(const C_TByteArray& bytes);
