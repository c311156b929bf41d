// Turns one payload stream back into its file's bytes, written in 1024-byte blocks.
#pragma once

#include <windows.h>

// Told of every write with the byte count that the write reported as stored.
typedef void (*ProgressReportProc)(HWND page, DWORD storedBytes);

// The payloads of one installation go in the record's order, between BeginPayloads and
// EndPayloads: each entry's stream is decoded into its file, or passed over when the file is
// not written. The LZMA codec's stream runs on from one file to the next, so it needs every
// entry in turn; the LZHUF codec's streams stand alone.
void BeginPayloads(void);
void EndPayloads(void);

// TRUE when the stream decoded to exactly outputLength bytes and was used up exactly. The
// signs of a damaged stream are what it answers FALSE for: the stream ran out before the
// output was complete (decoding stops there, and what needed the missing input is not
// written), bytes are left over after the file's last code, the last match reaches past the
// output's end, or (LZMA) the stream breaks a rule of its format or its window cannot be
// had. Writes that store less are not its concern: the progress report and OutputStored
// tell of them.
BOOL DecodePayload(HWND page, const BYTE* stream, DWORD streamLength, DWORD outputLength,
                   HANDLE outputFile, ProgressReportProc progressReport);

// Decodes past the entry's stream without writing; FALSE when it is not sound, as for
// DecodePayload.
BOOL SkipPayload(const BYTE* stream, DWORD streamLength, DWORD outputLength);

// What the last DecodePayload or SkipPayload found about its stream.
struct PayloadCheck {
    DWORD InputUsed;      // stream bytes that held bits of the codes, 0 to streamLength
    DWORD InputMissing;   // bytes the last code needed beyond the stream's end; decoding
                          // stopped at it
    DWORD InputLeftOver;  // stream bytes after the last one used, 0 to streamLength
    DWORD OutputOverrun;  // bytes the last match reached past the output's end, cut off
    DWORD OutputStored;   // sum of the counts the writes reported as stored
    BOOL UsedSse2;        // decoded with the processor's SSE2 instructions
    BOOL StreamDamaged;   // the stream broke a rule of its format; decoding stopped there
    BOOL MemoryMissing;   // the memory the stream needs could not be had; nothing was decoded
};

void GetPayloadCheck(PayloadCheck* check);

// The decoder takes the processor's SSE2 instructions where IsProcessorFeaturePresent reports
// them, and plain code otherwise; both produce the same bytes. FALSE keeps every later
// DecodePayload to the plain code, so that the two can be compared.
void AllowDecoderSse2(BOOL allowed);
