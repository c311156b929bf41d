// Turns one payload stream back into its file's bytes, written in 1024-byte blocks.
#pragma once

#include <windows.h>

// Told of every write with the byte count that the write reported as stored.
typedef void (*ProgressReportProc)(HWND page, DWORD storedBytes);

// TRUE when the stream decoded to exactly outputLength bytes and was used up exactly. The
// format has no end mark, so the signs of a damaged stream are what it answers FALSE for:
// the stream ran out before the output was complete (decoding stops there, before the
// symbol that needed the missing bits), bytes are left over after the last code, or the last
// match reaches past the output's end. Writes that store less are not its concern: the
// progress report and OutputStored tell of them.
BOOL DecodePayload(HWND page, const BYTE* stream, DWORD streamLength, DWORD outputLength,
                   HANDLE outputFile, ProgressReportProc progressReport);

// What the last DecodePayload found about its stream.
struct PayloadCheck {
    DWORD InputUsed;      // stream bytes that held bits of the codes, 0 to streamLength
    DWORD InputMissing;   // bytes the last code needed beyond the stream's end; decoding
                          // stopped at it
    DWORD InputLeftOver;  // stream bytes after the last one used, 0 to streamLength
    DWORD OutputOverrun;  // bytes the last match reached past the output's end, cut off
    DWORD OutputStored;   // sum of the counts the writes reported as stored
    BOOL UsedSse2;        // decoded with the processor's SSE2 instructions
};

void GetPayloadCheck(PayloadCheck* check);

// The decoder takes the processor's SSE2 instructions where IsProcessorFeaturePresent reports
// them, and plain code otherwise; both produce the same bytes. FALSE keeps every later
// DecodePayload to the plain code, so that the two can be compared.
void AllowDecoderSse2(BOOL allowed);
