#include "match_finder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "stream_format.h"

namespace lzhuf {
namespace {

static_assert(std::endian::native == std::endian::little, "the first differing byte is the lowest set one");

// How far a and b agree from `from` on, at most up to `limit`; eight bytes a step.
std::size_t common_length(const std::uint8_t* a, const std::uint8_t* b, std::size_t from, std::size_t limit) {
    std::size_t length = from;
    while (length + 8 <= limit) {
        std::uint64_t x, y;
        std::memcpy(&x, a + length, 8);
        std::memcpy(&y, b + length, 8);
        if (x != y) return length + static_cast<std::size_t>(std::countr_zero(x ^ y) / 8);
        length += 8;
    }
    while (length < limit && a[length] == b[length]) ++length;
    return length;
}

// The tree a string belongs to, by its first min_match bytes. Only strings that share those
// bytes can match, so a tree holds few besides them and a walk is short; strings of other
// bytes that share a tree are walked past like any other, the tree being sorted all the same.
// Three bytes, multiplied by 2^32 divided by the golden ratio so that the top 16 bits (the
// tree, one of root_'s 65,536) depend on all of them.
static_assert(min_match == 3, "a tree is chosen by the bytes every match shares");
std::size_t tree_of(const std::uint8_t* here) {
    const std::uint32_t head = here[0] | (here[1] << 8) | (here[2] << 16);
    return (head * 2654435761u) >> 16;
}

}  // namespace

MatchFinder::MatchFinder(std::span<const std::uint8_t> text, std::size_t first, unsigned max_depth,
                         std::size_t history)
    : text_(text), root_(65536, -1), children_(2 * (slot_mask + 1), -1), max_depth_(max_depth) {
    // Spaces further back than one longest match repeat what the nearer ones give, so only
    // the last max_match of them need to be in the tree.
    std::size_t from = first > history ? first - history : 0;
    for (std::size_t pos = from; pos < first; ++pos) skip(pos);
}

void MatchFinder::walk(std::size_t pos, std::vector<Match>* out) {
    const std::size_t limit = std::min<std::size_t>(max_match, text_.size() - pos);
    if (limit < min_match) return;
    const std::uint8_t* here = text_.data() + pos;
    std::int32_t& root = root_[tree_of(here)];
    std::int32_t node = root;
    root = static_cast<std::int32_t>(pos);

    // The new root's subtrees are built from the nodes the walk passes: those below the
    // current string hang on `smaller`, those above on `larger`.
    std::int32_t* smaller = &children_[2 * (pos & slot_mask)];
    std::int32_t* larger = smaller + 1;
    std::size_t smaller_common = 0;  // prefix every node still reachable shares with the
    std::size_t larger_common = 0;   // current string, from either side
    std::size_t best = min_match - 1;
    for (unsigned depth = 0;; ++depth) {
        if (node < 0 || pos - static_cast<std::size_t>(node) > ring_size || depth == max_depth_) {
            *smaller = *larger = -1;
            return;
        }
        std::int32_t* pair = &children_[2 * (static_cast<std::size_t>(node) & slot_mask)];
        const std::uint8_t* there = text_.data() + node;
        std::size_t length = common_length(there, here, std::min(smaller_common, larger_common), limit);
        if (length > best) {
            best = length;
            if (out) {
                out->push_back({static_cast<std::uint16_t>(length),
                                static_cast<std::uint16_t>(pos - static_cast<std::size_t>(node))});
            }
        }
        if (length == limit) {
            // The node equals the current string as far as it can be compared: the newer
            // position takes its place and its subtrees.
            *smaller = pair[0];
            *larger = pair[1];
            return;
        }
        if (there[length] < here[length]) {
            *smaller = node;
            smaller = pair + 1;
            node = *smaller;
            smaller_common = length;
        } else {
            *larger = node;
            larger = pair;
            node = *larger;
            larger_common = length;
        }
    }
}

}  // namespace lzhuf
