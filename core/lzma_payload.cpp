// The payload decoder of LZMA products: one LZMA stream holds every file in the record's
// order, split into the entries' resources where the decoding of each file ends. The stream
// opens with its header in the first entry's resource; its window is one global memory
// block of the size the header asks for, held from the first entry to EndPayloads. Files go
// out in blocks of 1024 bytes, as with the LZHUF codec.
#include "core/payload_decoder.h"

#include <string.h>

#include "core/lzma_stream.h"
#include "core/x86_branch_filter.h"

const DWORD OUTPUT_BLOCK = 1024;                               // size of every write but the last
const DWORD FILTER_LOOKAHEAD = BRANCH_INSTRUCTION_SIZE - 1;    // an operand may run past a block

// Whether the file being decoded went through the x86 branch filter: programs did, when the
// stream's header says so, and a program is a file that begins with "MZ".
enum FilterChoice { FILTER_UNDECIDED, FILTER_ON, FILTER_OFF };

// The state of the installation's stream and of the file being decoded.
struct LzmaPayloadState {
    BOOL StreamStarted;        // the first entry's header has been read and the window had
    BOOL ProgramsFiltered;     // the header's word on the x86 branch filter
    HGLOBAL WindowMemory;      // the stream's window; NULL outside BeginPayloads..EndPayloads
    HWND Page;                 // handed to ProgressReport
    HANDLE OutputFile;         // the destination, open for writing
    ProgressReportProc ProgressReport;  // told of every write; may be NULL
    DWORD OutputRemaining;     // bytes of the file still to take from the stream
    BYTE OutputBuffer[OUTPUT_BLOCK + FILTER_LOOKAHEAD];  // decoded bytes awaiting their write
    DWORD OutputFill;          // bytes in OutputBuffer, 0 to its size
    DWORD FileOffset;          // the file offset of OutputBuffer[0]
    DWORD FilterNext;          // next index of OutputBuffer the filter examines, 0 to OutputFill
    UINT Filter;               // FILTER_*
    DWORD StreamLength;        // the entry's stream bytes
    DWORD InputLeftOver;       // of them, not read when the file was done
    BOOL InputMissing;         // the stream ran out before the file was done
    BOOL StreamDamaged;        // the stream broke a rule of its format
    BOOL MemoryMissing;        // the window could not be allocated
    DWORD OutputStored;        // sum of the counts the writes reported as stored
};

static LzmaPayloadState LzmaPayload;

static void ResetCheck(DWORD streamLength)
{
    LzmaPayloadState& d = LzmaPayload;
    d.StreamLength = streamLength;
    d.InputLeftOver = streamLength;
    d.InputMissing = FALSE;
    d.StreamDamaged = FALSE;
    d.MemoryMissing = FALSE;
    d.OutputStored = 0;
}

// Reads the header from the first entry's stream and sets up the window; moves `stream`
// past the header. FALSE when the header is damaged or the memory cannot be had.
static BOOL StartStream(const BYTE** stream, DWORD* streamLength)
{
    LzmaPayloadState& d = LzmaPayload;
    LzmaHeader header;
    if (!ReadLzmaHeader(*stream, *streamLength, &header)) {
        d.StreamDamaged = TRUE;
        return FALSE;
    }
    d.WindowMemory = GlobalAlloc(GMEM_FIXED, LzmaWindowSize(&header));
    if (d.WindowMemory == NULL) {
        d.MemoryMissing = TRUE;
        return FALSE;
    }
    StartLzmaStream(&header, (BYTE*)d.WindowMemory);
    d.ProgramsFiltered = header.ProgramsFiltered;
    d.StreamStarted = TRUE;
    *stream += LZMA_HEADER_SIZE;
    *streamLength -= LZMA_HEADER_SIZE;
    return TRUE;
}

// Makes the entry's stream the decoder's input, the first one after its header. FALSE when
// the stream cannot start.
static BOOL TakeStream(const BYTE* stream, DWORD streamLength)
{
    ResetCheck(streamLength);
    if (!LzmaPayload.StreamStarted && !StartStream(&stream, &streamLength)) return FALSE;
    FeedLzmaInput(stream, streamLength);
    return TRUE;
}

// Notes how a decoding ended and how much of the entry's stream it left.
static void NoteResult(LzmaResult result)
{
    LzmaPayloadState& d = LzmaPayload;
    d.InputMissing = result == LZMA_INPUT_MISSING;
    d.StreamDamaged = result == LZMA_DAMAGED;
    d.InputLeftOver = LzmaInputLeft();
}

// Writes the first `count` bytes of OutputBuffer and reports what the write stored; the
// bytes after them move to the front.
static void WriteOutput(DWORD count)
{
    LzmaPayloadState& d = LzmaPayload;
    // A write that fails part way (a full disk) still reports what it stored.
    DWORD stored = 0;
    WriteFile(d.OutputFile, d.OutputBuffer, count, &stored, NULL);
    if (stored > count) stored = count;
    d.OutputStored += stored;
    if (d.ProgressReport) d.ProgressReport(d.Page, stored);
    memmove(d.OutputBuffer, d.OutputBuffer + count, d.OutputFill - count);
    d.OutputFill -= count;
    d.FileOffset += count;
    // The filter has looked at every byte written, so its next index is not below count.
    d.FilterNext = d.FilterNext > count ? d.FilterNext - count : 0;
}

// Undoes the x86 branch filter as far as the bytes in OutputBuffer allow; once the file is
// complete, that is to its end.
static void FilterOutput(BOOL complete)
{
    LzmaPayloadState& d = LzmaPayload;
    if (d.Filter == FILTER_UNDECIDED) {
        if (d.OutputFill >= 2) {
            d.Filter = d.OutputBuffer[0] == 'M' && d.OutputBuffer[1] == 'Z' ? FILTER_ON : FILTER_OFF;
        } else if (complete) {
            d.Filter = FILTER_OFF;
        }
    }
    if (d.Filter == FILTER_ON) {
        d.FilterNext = RestoreBranchTargets(d.OutputBuffer, d.FilterNext, d.OutputFill, d.FileOffset);
    }
}

void BeginPayloads(void)
{
    EndPayloads();
}

void EndPayloads(void)
{
    LzmaPayloadState& d = LzmaPayload;
    if (d.WindowMemory != NULL) GlobalFree(d.WindowMemory);
    d.WindowMemory = NULL;
    d.StreamStarted = FALSE;
}

BOOL DecodePayload(HWND page, const BYTE* stream, DWORD streamLength, DWORD outputLength,
                   HANDLE outputFile, ProgressReportProc progressReport)
{
    LzmaPayloadState& d = LzmaPayload;
    d.Page = page;
    d.OutputFile = outputFile;
    d.ProgressReport = progressReport;
    d.OutputRemaining = outputLength;
    d.OutputFill = 0;
    d.FileOffset = 0;
    d.FilterNext = 0;
    if (!TakeStream(stream, streamLength)) return FALSE;
    d.Filter = d.ProgramsFiltered ? FILTER_UNDECIDED : FILTER_OFF;

    // The first entry reads the range decoder's opening bytes even when its file is empty.
    LzmaResult result = DecodeLzmaBytes(NULL, 0);
    // Each pass tops the buffer up, so that the filter sees every operand of the block's
    // opcodes before the block is written.
    while (result == LZMA_DONE && (d.OutputRemaining > 0 || d.OutputFill > 0)) {
        DWORD room = sizeof d.OutputBuffer - d.OutputFill;
        DWORD take = d.OutputRemaining < room ? d.OutputRemaining : room;
        result = DecodeLzmaBytes(d.OutputBuffer + d.OutputFill, take);
        if (result != LZMA_DONE) break;  // nothing of a failed decoding is written
        d.OutputFill += take;
        d.OutputRemaining -= take;
        BOOL complete = d.OutputRemaining == 0;
        if (d.Filter != FILTER_OFF) FilterOutput(complete);
        if (d.OutputFill >= OUTPUT_BLOCK) {
            WriteOutput(OUTPUT_BLOCK);
        } else if (complete) {
            WriteOutput(d.OutputFill);
        }
    }
    NoteResult(result);
    // The stream runs on into the next file, so a match that reaches past this one is not
    // damage; a part with bytes over is.
    return result == LZMA_DONE && d.InputLeftOver == 0;
}

BOOL SkipPayload(const BYTE* stream, DWORD streamLength, DWORD outputLength)
{
    if (!TakeStream(stream, streamLength)) return FALSE;
    LzmaResult result = DecodeLzmaBytes(NULL, 0);
    if (result == LZMA_DONE) result = DecodeLzmaBytes(NULL, outputLength);
    NoteResult(result);
    return result == LZMA_DONE && LzmaPayload.InputLeftOver == 0;
}

void GetPayloadCheck(PayloadCheck* check)
{
    const LzmaPayloadState& d = LzmaPayload;
    check->InputUsed = d.StreamLength - d.InputLeftOver;
    // The range decoder takes bytes one at a time: one was wanted that was not there.
    check->InputMissing = d.InputMissing ? 1 : 0;
    check->InputLeftOver = d.InputLeftOver;
    check->OutputOverrun = 0;
    check->OutputStored = d.OutputStored;
    check->UsedSse2 = FALSE;
    check->StreamDamaged = d.StreamDamaged;
    check->MemoryMissing = d.MemoryMissing;
}
