// The CRC-32 of zlib and PNG, eight bytes a step ("slicing by 8").
#include "core/crc32.h"

const DWORD CRC_POLYNOMIAL = 0xEDB88320;  // x^32 + x^26 + ... + 1, bits reflected
const int CRC_SLICES = 8;                 // bytes taken a step

// CrcTable[0][b] is the CRC register after byte b passes through a zero register, bit by
// bit; CrcTable[k][b] is the same byte followed by k zero bytes, found from the row before
// by one more byte step. A step over eight bytes then looks each of them up in the row of
// the number of bytes that follow it. Filled on first use: 8 KB that the program file need
// not carry.
static DWORD CrcTable[CRC_SLICES][256];
static BOOL CrcTableReady = FALSE;

static void FillCrcTable(void)
{
    for (DWORD b = 0; b < 256; b++) {
        DWORD crc = b;
        for (int bit = 0; bit < 8; bit++) {
            crc = (crc & 1) != 0 ? (crc >> 1) ^ CRC_POLYNOMIAL : crc >> 1;
        }
        CrcTable[0][b] = crc;
    }
    for (int k = 1; k < CRC_SLICES; k++) {
        for (DWORD b = 0; b < 256; b++) {
            DWORD previous = CrcTable[k - 1][b];
            CrcTable[k][b] = (previous >> 8) ^ CrcTable[0][previous & 0xFF];
        }
    }
    CrcTableReady = TRUE;
}

static inline DWORD LittleEndian32(const BYTE* p)
{
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

DWORD Crc32(DWORD crc, const BYTE* bytes, DWORD length)
{
    if (!CrcTableReady) {
        FillCrcTable();
    }
    crc = ~crc;
    for (; length >= (DWORD)CRC_SLICES; bytes += CRC_SLICES, length -= CRC_SLICES) {
        DWORD low = crc ^ LittleEndian32(bytes);
        DWORD high = LittleEndian32(bytes + 4);
        crc = CrcTable[7][low & 0xFF] ^ CrcTable[6][(low >> 8) & 0xFF] ^ CrcTable[5][(low >> 16) & 0xFF] ^
              CrcTable[4][low >> 24] ^ CrcTable[3][high & 0xFF] ^ CrcTable[2][(high >> 8) & 0xFF] ^
              CrcTable[1][(high >> 16) & 0xFF] ^ CrcTable[0][high >> 24];
    }
    for (; length > 0; bytes++, length--) {
        crc = (crc >> 8) ^ CrcTable[0][(crc ^ *bytes) & 0xFF];
    }
    return ~crc;
}
