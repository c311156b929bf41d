// The LZMA stream: a range decoder reads one adaptive binary decision after another, and the
// decisions spell literals, matches at a new distance, and matches at one of the last four
// distances. Decoded bytes go into a circular window that matches copy from.
#include "core/lzma_stream.h"

#include <string.h>

// ---- The range decoder's constants ----
const UINT PROBABILITY_BITS = 11;               // a probability is a count of 2048ths
const UINT PROBABILITY_ONE = 1u << PROBABILITY_BITS;
const UINT ADAPT_SHIFT = 5;                     // each decision moves its probability 1/32 of the way
const DWORD RANGE_TOP = 1u << 24;              // below this the range takes in another byte
const DWORD RANGE_OPENING_BYTES = 5;            // a zero byte, then the first code, high byte first

// ---- The model's dimensions ----
const UINT STATE_COUNT = 12;                    // what the last few symbols were, see NextState*
const UINT LITERAL_STATES = 7;                  // states 0 to 6 follow a literal
const UINT POSITION_STATES_MAX = 16;            // 2^pb, pb at most 4
const UINT LITERAL_CODERS_MAX = 16;             // 2^(lc + lp), lc + lp at most 4
const UINT LITERAL_CODER_SIZE = 0x300;          // a plain tree of 256 and two matched ones
const UINT LENGTH_LOW_BITS = 3;                 // lengths 2 to 9
const UINT LENGTH_MID_BITS = 3;                 // lengths 10 to 17
const UINT LENGTH_HIGH_BITS = 8;                // lengths 18 to 273
const UINT MATCH_MIN_LENGTH = 2;
const UINT DISTANCE_LENGTH_STATES = 4;          // match lengths 2, 3, 4 and 5 or more
const UINT DISTANCE_SLOT_BITS = 6;
const UINT DISTANCE_MODEL_START = 4;            // slots below this are the distance itself
const UINT DISTANCE_MODEL_END = 14;             // slots from here on take direct bits
const UINT ALIGN_BITS = 4;                      // the low bits of far distances, modelled
const UINT HEADER_PROPERTIES_LIMIT = 9 * 5 * 5; // (pb * 5 + lp) * 9 + lc stays below this
const UINT WINDOW_GRANULE = 16;                 // the window is a multiple of this, so that its
                                                // position's low bits are the stream's
const DWORD WINDOW_SLACK = 16;                  // room past the window's end for CopyMatch

typedef WORD PROB;

// The adaptive decisions of a match length, one set for new matches and one for repeats.
struct LengthModel {
    PROB Choice;                                        // 0: a low length
    PROB Choice2;                                       // 0: a middle length
    PROB Low[POSITION_STATES_MAX][1 << LENGTH_LOW_BITS];
    PROB Mid[POSITION_STATES_MAX][1 << LENGTH_MID_BITS];
    PROB High[1 << LENGTH_HIGH_BITS];
};

// The trees of the distances of slots 4 to 13, one after the other: slot s has
// (s / 2 - 1) bits below its top two, decoded low bit first through 2^bits - 1 nodes.
struct SlotTrees {
    WORD Offset[DISTANCE_MODEL_END];  // where slot s's tree starts, for s from 4
    WORD Size;                        // all the trees together
};

static constexpr SlotTrees MakeSlotTrees()
{
    SlotTrees trees = {};
    UINT offset = 0;
    for (UINT slot = DISTANCE_MODEL_START; slot < DISTANCE_MODEL_END; slot++) {
        trees.Offset[slot] = (WORD)offset;
        offset += 1u << (slot / 2 - 1);  // node 0 stays unused, so nodes are 1 to 2^bits - 1
    }
    trees.Size = (WORD)offset;
    return trees;
}

static constexpr SlotTrees SlotTree = MakeSlotTrees();
static_assert(SlotTree.Offset[4] == 0 && SlotTree.Offset[13] == 92 && SlotTree.Size == 124);

// Every probability of the model; all start at one half.
struct LzmaModel {
    PROB IsMatch[STATE_COUNT][POSITION_STATES_MAX];     // 0: a literal
    PROB IsRepeat[STATE_COUNT];                         // 1: a match at a recent distance
    PROB IsRepeat0[STATE_COUNT];                        // 0: at the last distance
    PROB IsRepeat0Long[STATE_COUNT][POSITION_STATES_MAX];  // 0: one byte from there
    PROB IsRepeat1[STATE_COUNT];                        // 0: at the second last
    PROB IsRepeat2[STATE_COUNT];                        // 0: at the third, else the fourth
    PROB DistanceSlot[DISTANCE_LENGTH_STATES][1 << DISTANCE_SLOT_BITS];
    PROB DistanceLow[SlotTree.Size];
    PROB Align[1 << ALIGN_BITS];
    LengthModel MatchLength;
    LengthModel RepeatLength;
    PROB Literal[LITERAL_CODERS_MAX][LITERAL_CODER_SIZE];
};

// The state after each kind of symbol: states 0 to 6 end in a literal, 7 to 11 in a match,
// and the state says which kinds came before. Derived from the format's rules: after a
// literal, a state below 4 goes to 0, one below 10 drops by 3, the rest by 6.
static const BYTE NextStateAfterLiteral[STATE_COUNT] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 4, 5};
static BYTE NextStateAfterMatch(UINT state) { return state < LITERAL_STATES ? 7 : 10; }
static BYTE NextStateAfterRepeat(UINT state) { return state < LITERAL_STATES ? 8 : 11; }
static BYTE NextStateAfterShortRepeat(UINT state) { return state < LITERAL_STATES ? 9 : 11; }

// The decoder's whole state, valid from StartLzmaStream to the stream's last byte.
struct LzmaDecoderState {
    const BYTE* InputCursor;   // next stream byte to read
    const BYTE* InputEnd;      // end of the bytes fed
    DWORD Range;              // width of the code interval, 2^24 to 2^32 - 1 between decisions
    DWORD Code;               // the stream's value inside the interval, below Range in a
                               // sound stream
    BOOL RangeStarted;         // the five opening bytes have been read
    BOOL Failed;               // a decoding failed; nothing more is produced
    UINT State;                // 0 to 11, see NextStateAfter*
    DWORD Distance[4];        // the last four match distances minus one, latest first; each
                               // below the bytes decoded when it was taken
    UINT PendingLength;        // bytes of the last match still to copy, 0 to 273
    UINT LiteralContextBits;   // lc, 0 to 4
    UINT LiteralPositionMask;  // 2^lp - 1
    UINT PositionMask;         // 2^pb - 1
    DWORD DictionarySize;      // a distance beyond this is damage, 4096 to LZMA_DICTIONARY_LIMIT
    BYTE* Window;              // the caller's memory, WindowSize + WINDOW_SLACK bytes
    DWORD WindowSize;          // DictionarySize rounded up to WINDOW_GRANULE
    DWORD WindowPosition;      // where the next byte goes, 0 to WindowSize - 1 between calls
    BOOL WindowFull;           // the window has come round once: all of it is history
    LzmaModel Model;
};

static LzmaDecoderState LzmaDecoder;

// ---- The range decoder ----
// The hot loop keeps the range decoder in a local copy so that it stays in registers.

struct RangeDecoder {
    DWORD Range;
    DWORD Code;
    const BYTE* Cursor;
    const BYTE* End;
    BOOL Missing;  // a byte was wanted past the input's end; zero bits stood in for it
};

// A byte wanted past the input's end reads as zero bits; the loop checks once a symbol
// whether that happened.
static inline void Normalize(RangeDecoder& rc)
{
    if (rc.Range < RANGE_TOP) {
        rc.Range <<= 8;
        rc.Code <<= 8;
        if (rc.Cursor < rc.End) {
            rc.Code |= *rc.Cursor++;
        } else {
            rc.Missing = TRUE;
        }
    }
}

// One adaptive decision: 0 with the probability `p` holds, which then learns from it.
static inline UINT DecodeBit(RangeDecoder& rc, PROB& p)
{
    DWORD bound = (rc.Range >> PROBABILITY_BITS) * p;
    UINT bit;
    if (rc.Code < bound) {
        rc.Range = bound;
        p = (PROB)(p + ((PROBABILITY_ONE - p) >> ADAPT_SHIFT));
        bit = 0;
    } else {
        rc.Range -= bound;
        rc.Code -= bound;
        p = (PROB)(p - (p >> ADAPT_SHIFT));
        bit = 1;
    }
    Normalize(rc);
    return bit;
}

// DecodeBit without a branch on the bit, for the decisions that are hardest to predict: the
// bits of literals, lengths and distances. `prob` is `p` already read, so that a tree
// can read it ahead; `p` takes the learned value.
static inline UINT DecodeBitEvenlyFrom(RangeDecoder& rc, UINT prob, PROB& p)
{
    // Each value is taken as for a 1 and corrected by one masked term for a 0: the mask comes
    // straight from the comparison's borrow, and the correction is one step behind it.
    DWORD bound = (rc.Range >> PROBABILITY_BITS) * prob;
    DWORD zero = 0 - (DWORD)(rc.Code < bound);  // all ones for a 0
    rc.Code = rc.Code - bound + (bound & zero);
    rc.Range = rc.Range - bound + ((2 * bound - rc.Range) & zero);
    UINT down = prob >> ADAPT_SHIFT;
    UINT up = (PROBABILITY_ONE - prob) >> ADAPT_SHIFT;
    p = (PROB)(prob - down + ((down + up) & zero));
    Normalize(rc);
    return zero + 1;
}

// `count` bits of even odds, high bit first. Subtracting the half range first leaves the
// bit in the sign: the code is below twice the halved range, so the difference fits.
static inline DWORD DecodeDirectBits(RangeDecoder& rc, UINT count)
{
    DWORD value = 0;
    do {
        rc.Range >>= 1;
        rc.Code -= rc.Range;
        DWORD zero = 0 - (rc.Code >> 31);  // all ones for a 0
        rc.Code += rc.Range & zero;
        value = (value << 1) + zero + 1;
        Normalize(rc);
    } while (--count != 0);
    return value;
}

// `ifZero` or `ifOne` as `bit` says, without a branch.
static inline UINT Pick(UINT bit, UINT ifZero, UINT ifOne)
{
    return ifZero ^ ((ifZero ^ ifOne) & (0 - bit));
}

// One step down a tree of nodes 1 to 2^bits - 1 from `node`, whose probability `prob` holds.
// A tree's decisions are a chain, each waiting on the last: both children's probabilities
// are read while this bit is decided, so that the next step takes one without waiting on a
// load. Not for the last level, whose children lie past the tree.
static inline UINT DecodeTreeStep(RangeDecoder& rc, PROB* tree, UINT& node, UINT& prob)
{
    UINT left = tree[2 * node];
    UINT right = tree[2 * node + 1];
    UINT bit = DecodeBitEvenlyFrom(rc, prob, tree[node]);
    node = 2 * node + bit;
    prob = Pick(bit, left, right);
    return bit;
}

// A value of `bits` bits (one or more), high bit first, through the tree of nodes 1 to
// 2^bits - 1.
static inline UINT DecodeTree(RangeDecoder& rc, PROB* tree, UINT bits)
{
    UINT node = 1;
    UINT prob = tree[1];
    for (UINT i = 1; i < bits; i++) DecodeTreeStep(rc, tree, node, prob);
    node = 2 * node + DecodeBitEvenlyFrom(rc, prob, tree[node]);
    return node - (1u << bits);
}

// A value of `bits` bits (one or more), low bit first, through the tree of nodes 1 to
// 2^bits - 1.
static inline UINT DecodeReverseTree(RangeDecoder& rc, PROB* tree, UINT bits)
{
    UINT node = 1;
    UINT prob = tree[1];
    UINT value = 0;
    UINT i = 0;
    for (; i + 1 < bits; i++) value |= DecodeTreeStep(rc, tree, node, prob) << i;
    return value | (DecodeBitEvenlyFrom(rc, prob, tree[node]) << i);
}

// ---- The model ----

// A match length, 0 to 271 (2 to 273 bytes).
static inline UINT DecodeLength(RangeDecoder& rc, LengthModel& model, UINT positionState)
{
    if (DecodeBit(rc, model.Choice) == 0) return DecodeTree(rc, model.Low[positionState], LENGTH_LOW_BITS);
    if (DecodeBit(rc, model.Choice2) == 0) {
        return (1u << LENGTH_LOW_BITS) + DecodeTree(rc, model.Mid[positionState], LENGTH_MID_BITS);
    }
    return (1u << LENGTH_LOW_BITS) + (1u << LENGTH_MID_BITS) + DecodeTree(rc, model.High, LENGTH_HIGH_BITS);
}

// A new match's distance minus one. Its slot gives the top two bits and the count of the
// rest; the rest is modelled for near distances, and for far ones only its low four bits.
static inline DWORD DecodeDistance(RangeDecoder& rc, LzmaModel& model, UINT length)
{
    UINT lengthState = length < DISTANCE_LENGTH_STATES - 1 ? length : DISTANCE_LENGTH_STATES - 1;
    UINT slot = DecodeTree(rc, model.DistanceSlot[lengthState], DISTANCE_SLOT_BITS);
    if (slot < DISTANCE_MODEL_START) return slot;
    UINT lowBits = slot / 2 - 1;
    DWORD distance = (2 | (slot & 1)) << lowBits;
    if (slot < DISTANCE_MODEL_END) {
        return distance + DecodeReverseTree(rc, model.DistanceLow + SlotTree.Offset[slot], lowBits);
    }
    distance += DecodeDirectBits(rc, lowBits - ALIGN_BITS) << ALIGN_BITS;
    return distance + DecodeReverseTree(rc, model.Align, ALIGN_BITS);
}

// A literal byte, high bit first through the coder's plain tree.
static inline UINT DecodeLiteral(RangeDecoder& rc, PROB* coder)
{
    return DecodeTree(rc, coder, 8);
}

// A literal right after a match, where the byte at the last distance is the likely one: its
// bits pick the coder's two matched trees until the first bit that differs, the plain tree
// after that. `offset` is 0x100 while they follow it and 0 after. Like DecodeTreeStep, each
// step reads the probabilities of both nodes the bit may lead to while the bit is decided.
static inline UINT DecodeMatchedLiteral(RangeDecoder& rc, PROB* coder, UINT matchByte)
{
    UINT symbol = 1;
    UINT offset = 0x100;
    matchByte <<= 1;
    UINT node = offset + (matchByte & offset) + symbol;
    UINT prob = coder[node];
    for (int i = 1; i < 8; i++) {
        UINT matchBit = matchByte & 0x100;
        matchByte <<= 1;
        UINT offsetIfZero = offset & ~matchBit;           // a 0 leaves a match byte's 1
        UINT offsetIfOne = offset & ~(matchBit ^ 0x100);  // and a 1 its 0
        UINT nodeIfZero = offsetIfZero + (matchByte & offsetIfZero) + 2 * symbol;
        UINT nodeIfOne = offsetIfOne + (matchByte & offsetIfOne) + 2 * symbol + 1;
        UINT probIfZero = coder[nodeIfZero];
        UINT probIfOne = coder[nodeIfOne];
        UINT bit = DecodeBitEvenlyFrom(rc, prob, coder[node]);
        symbol = 2 * symbol + bit;
        offset = Pick(bit, offsetIfZero, offsetIfOne);
        node = Pick(bit, nodeIfZero, nodeIfOne);
        prob = Pick(bit, probIfZero, probIfOne);
    }
    symbol = 2 * symbol + DecodeBitEvenlyFrom(rc, prob, coder[node]);
    return symbol & 0xFF;
}

// ---- The window ----
// The hot loop keeps the window's fields in a local copy too: a decoded byte's store may
// alias any memory, and would make the compiler read them again after each one.

struct WindowView {
    BYTE* Bytes;
    DWORD Size;
    DWORD Position;  // where the next byte goes, below Size
    BOOL Full;
};

// Bytes of history a distance may reach into.
static inline DWORD History(const WindowView& w)
{
    return w.Full ? w.Size : w.Position;
}

// The byte `distance` + 1 back; the caller has checked that it is history.
static inline BYTE ByteBack(const WindowView& w, DWORD distance)
{
    DWORD from = w.Position - distance - 1;
    if (distance >= w.Position) from += w.Size;
    return w.Bytes[from];
}

// Copies `length` bytes from `distance` + 1 back, one after the other as the format defines,
// so that a match that starts fewer than `length` bytes back repeats what it produces. The
// bytes end at or before the window's end.
static inline void CopyMatch(WindowView& w, DWORD distance, DWORD length)
{
    BYTE* to = w.Bytes + w.Position;
    w.Position += length;
    if (distance < w.Position - length) {
        const BYTE* from = to - distance - 1;
        if (distance + 1 >= 16 && !w.Full) {
            // Sixteen bytes a step, each read from bytes already final and clear of the last
            // step's store. The last step may store up to 15 bytes past the match: into bytes
            // not yet decoded, or the window's slack, never into history while the window has
            // not come round.
            for (DWORD done = 0; done < length; done += 16) memcpy(to + done, from + done, 16);
        } else if (distance + 1 >= length) {
            memcpy(to, from, length);
        } else if (distance == 0) {
            memset(to, *from, length);
        } else {
            for (DWORD i = 0; i < length; i++) to[i] = from[i];
        }
        return;
    }
    // From the window's far end, round into its start.
    DWORD from = w.Position - length + w.Size - distance - 1;
    for (DWORD i = 0; i < length; i++) {
        to[i] = w.Bytes[from];
        if (++from == w.Size) from = 0;
    }
}

// Decodes into the window up to `limit` (at most its end). DecodeLzmaBytes checks the
// window's bounds; this checks the stream's.
static LzmaResult DecodeIntoWindow(DWORD limit)
{
    LzmaDecoderState& d = LzmaDecoder;
    LzmaModel& model = d.Model;
    RangeDecoder rc = {d.Range, d.Code, d.InputCursor, d.InputEnd, FALSE};
    WindowView w = {d.Window, d.WindowSize, d.WindowPosition, d.WindowFull};
    DWORD rep0 = d.Distance[0], rep1 = d.Distance[1], rep2 = d.Distance[2], rep3 = d.Distance[3];
    const DWORD dictionarySize = d.DictionarySize;
    const UINT positionMask = d.PositionMask;
    const UINT literalPositionMask = d.LiteralPositionMask;
    const UINT literalContextBits = d.LiteralContextBits;
    UINT state = d.State;
    DWORD pending = d.PendingLength;
    LzmaResult result = LZMA_DONE;

    if (pending > 0) {
        DWORD length = pending < limit - w.Position ? pending : limit - w.Position;
        CopyMatch(w, rep0, length);
        pending -= length;
    }
    UINT previous = w.Position > 0 ? w.Bytes[w.Position - 1] : w.Full ? w.Bytes[w.Size - 1] : 0;
    while (w.Position < limit) {
        UINT positionState = w.Position & positionMask;
        if (DecodeBit(rc, model.IsMatch[state][positionState]) == 0) {
            PROB* coder = model.Literal[((w.Position & literalPositionMask) << literalContextBits) +
                                       (previous >> (8 - literalContextBits))];
            previous = state < LITERAL_STATES ? DecodeLiteral(rc, coder)
                                              : DecodeMatchedLiteral(rc, coder, ByteBack(w, rep0));
            if (rc.Missing) break;
            w.Bytes[w.Position++] = (BYTE)previous;
            state = NextStateAfterLiteral[state];
            continue;
        }
        UINT length;
        if (DecodeBit(rc, model.IsRepeat[state]) != 0) {
            // A repeat needs history; a sound stream's first symbol is a literal.
            if (History(w) == 0) {
                result = LZMA_DAMAGED;
                break;
            }
            if (DecodeBit(rc, model.IsRepeat0[state]) == 0) {
                if (DecodeBit(rc, model.IsRepeat0Long[state][positionState]) == 0) {
                    if (rc.Missing) break;
                    previous = ByteBack(w, rep0);
                    w.Bytes[w.Position++] = (BYTE)previous;
                    state = NextStateAfterShortRepeat(state);
                    continue;
                }
            } else {
                DWORD distance;
                if (DecodeBit(rc, model.IsRepeat1[state]) == 0) {
                    distance = rep1;
                } else {
                    if (DecodeBit(rc, model.IsRepeat2[state]) == 0) {
                        distance = rep2;
                    } else {
                        distance = rep3;
                        rep3 = rep2;
                    }
                    rep2 = rep1;
                }
                rep1 = rep0;
                rep0 = distance;
            }
            length = DecodeLength(rc, model.RepeatLength, positionState);
            state = NextStateAfterRepeat(state);
        } else {
            rep3 = rep2;
            rep2 = rep1;
            rep1 = rep0;
            length = DecodeLength(rc, model.MatchLength, positionState);
            state = NextStateAfterMatch(state);
            rep0 = DecodeDistance(rc, model, length);
            // The end mark's distance, 2^32 - 1, fails here too: streams of this format
            // end by their size.
            if (rep0 >= History(w) || rep0 >= dictionarySize) {
                result = LZMA_DAMAGED;
                break;
            }
        }
        if (rc.Missing) break;
        length += MATCH_MIN_LENGTH;
        DWORD now = length < limit - w.Position ? length : limit - w.Position;
        CopyMatch(w, rep0, now);
        previous = w.Bytes[w.Position - 1];
        pending = length - now;
    }
    if (rc.Missing) result = LZMA_INPUT_MISSING;
    d.Range = rc.Range;
    d.Code = rc.Code;
    d.InputCursor = rc.Cursor;
    d.WindowPosition = w.Position;
    d.Distance[0] = rep0;
    d.Distance[1] = rep1;
    d.Distance[2] = rep2;
    d.Distance[3] = rep3;
    d.State = state;
    d.PendingLength = pending;
    return result;
}

// Reads the range decoder's opening: a zero byte, then the first code.
static LzmaResult StartRange()
{
    LzmaDecoderState& d = LzmaDecoder;
    if ((DWORD)(d.InputEnd - d.InputCursor) < RANGE_OPENING_BYTES) return LZMA_INPUT_MISSING;
    if (d.InputCursor[0] != 0) return LZMA_DAMAGED;
    d.Code = ((DWORD)d.InputCursor[1] << 24) | ((DWORD)d.InputCursor[2] << 16) |
             ((DWORD)d.InputCursor[3] << 8) | d.InputCursor[4];
    d.Range = 0xFFFFFFFFu;
    d.InputCursor += RANGE_OPENING_BYTES;
    // The code lies inside the interval in any stream an encoder wrote.
    if (d.Code == d.Range) return LZMA_DAMAGED;
    d.RangeStarted = TRUE;
    return LZMA_DONE;
}

// ---- The interface ----

BOOL ReadLzmaHeader(const BYTE* bytes, DWORD length, LzmaHeader* header)
{
    if (length < LZMA_HEADER_SIZE || bytes[0] >= HEADER_PROPERTIES_LIMIT || bytes[5] > 1) return FALSE;
    header->LiteralContextBits = bytes[0] % 9;
    header->LiteralPositionBits = bytes[0] / 9 % 5;
    header->PositionBits = bytes[0] / 45;
    // 4 KiB is the format's smallest window; a smaller size asks for that.
    DWORD size = bytes[1] | ((DWORD)bytes[2] << 8) | ((DWORD)bytes[3] << 16) | ((DWORD)bytes[4] << 24);
    header->DictionarySize = size < 4096 ? 4096 : size;
    header->ProgramsFiltered = bytes[5];
    return header->LiteralContextBits + header->LiteralPositionBits <= 4 &&
           header->DictionarySize <= LZMA_DICTIONARY_LIMIT;
}

// The window proper: the dictionary rounded up to WINDOW_GRANULE.
static DWORD CircleSize(const LzmaHeader* header)
{
    return (header->DictionarySize + WINDOW_GRANULE - 1) & ~(WINDOW_GRANULE - 1);
}

DWORD LzmaWindowSize(const LzmaHeader* header)
{
    return CircleSize(header) + WINDOW_SLACK;
}

void StartLzmaStream(const LzmaHeader* header, BYTE* window)
{
    LzmaDecoderState& d = LzmaDecoder;
    PROB* model = (PROB*)&d.Model;
    for (size_t i = 0; i < sizeof d.Model / sizeof(PROB); i++) model[i] = PROBABILITY_ONE / 2;
    d.InputCursor = NULL;
    d.InputEnd = NULL;
    d.Range = 0;
    d.Code = 0;
    d.RangeStarted = FALSE;
    d.Failed = FALSE;
    d.State = 0;
    d.Distance[0] = d.Distance[1] = d.Distance[2] = d.Distance[3] = 0;
    d.PendingLength = 0;
    d.LiteralContextBits = header->LiteralContextBits;
    d.LiteralPositionMask = (1u << header->LiteralPositionBits) - 1;
    d.PositionMask = (1u << header->PositionBits) - 1;
    d.DictionarySize = header->DictionarySize;
    d.Window = window;
    d.WindowSize = CircleSize(header);
    d.WindowPosition = 0;
    d.WindowFull = FALSE;
}

void FeedLzmaInput(const BYTE* input, DWORD length)
{
    LzmaDecoder.InputCursor = input;
    LzmaDecoder.InputEnd = input + length;
}

LzmaResult DecodeLzmaBytes(BYTE* output, DWORD count)
{
    LzmaDecoderState& d = LzmaDecoder;
    if (d.Failed) return LZMA_DAMAGED;
    LzmaResult result = d.RangeStarted ? LZMA_DONE : StartRange();
    while (result == LZMA_DONE && count > 0) {
        if (d.WindowPosition == d.WindowSize) {
            d.WindowPosition = 0;
            d.WindowFull = TRUE;
        }
        DWORD start = d.WindowPosition;
        DWORD room = d.WindowSize - start;
        result = DecodeIntoWindow(start + (count < room ? count : room));
        DWORD produced = d.WindowPosition - start;
        if (output != NULL) {
            memcpy(output, d.Window + start, produced);
            output += produced;
        }
        count -= produced;
    }
    if (result != LZMA_DONE) d.Failed = TRUE;
    return result;
}

DWORD LzmaInputLeft()
{
    return (DWORD)(LzmaDecoder.InputEnd - LzmaDecoder.InputCursor);
}

BOOL LzmaStreamMayEnd()
{
    const LzmaDecoderState& d = LzmaDecoder;
    return d.RangeStarted && !d.Failed && d.PendingLength == 0 && d.Code == 0;
}
