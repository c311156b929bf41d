// The decoding of one LZMA stream, the second payload codec: a range decoder, the adaptive
// model of literals, matches and repeated distances, and the window of decoded bytes that
// matches copy from. The stream may run on across several files: each call produces the next
// bytes of it, wherever they go.
#pragma once

#include <windows.h>

// What a stream starts with: the model's properties, the window it needs and whether the
// programs among its files went through the x86 branch filter.
const DWORD LZMA_HEADER_SIZE = 6;

struct LzmaHeader {
    UINT LiteralContextBits;   // lc: high bits of the previous byte that pick a literal coder, 0 to 4
    UINT LiteralPositionBits;  // lp: low bits of the position that pick one, 0 to 4 - lc
    UINT PositionBits;         // pb: low bits of the position that pick length and match models, 0 to 4
    DWORD DictionarySize;      // bytes a distance may reach back, 4096 to LZMA_DICTIONARY_LIMIT
    BOOL ProgramsFiltered;     // files that begin with "MZ" went through the x86 branch filter
};

// Larger windows are taken for damage: no build asks for them.
const DWORD LZMA_DICTIONARY_LIMIT = 1u << 30;

// Reads the header at the start of a stream; FALSE when it is none this decoder takes.
BOOL ReadLzmaHeader(const BYTE* bytes, DWORD length, LzmaHeader* header);

// Bytes of memory the window of a stream with this header needs.
DWORD LzmaWindowSize(const LzmaHeader* header);

// Starts a stream with its model reset and an empty window of LzmaWindowSize bytes, which
// the caller keeps until the stream is done. The first decoding reads the range decoder's
// five opening bytes.
void StartLzmaStream(const LzmaHeader* header, BYTE* window);

// The stream's next bytes to read, in place of any not read from the last ones.
void FeedLzmaInput(const BYTE* input, DWORD length);

enum LzmaResult {
    LZMA_DONE,           // every byte asked for was produced
    LZMA_INPUT_MISSING,  // the input ran out first; decoding stopped there
    LZMA_DAMAGED,        // the stream broke a rule of its format; decoding stopped there
};

// Produces the stream's next `count` bytes into `output`, or only into the window when
// `output` is NULL. After a failure the stream cannot go on.
LzmaResult DecodeLzmaBytes(BYTE* output, DWORD count);

// Input fed and not yet read.
DWORD LzmaInputLeft();

// Whether the stream may end here: no match is left half copied and the range decoder holds
// nothing of a further symbol, as after the encoder's final flush.
BOOL LzmaStreamMayEnd();
