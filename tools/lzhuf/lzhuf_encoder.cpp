#include "lzhuf_encoder.h"

#include <algorithm>

#include "parse.h"
#include "stream_format.h"

namespace lzhuf {
namespace {

// The standard setting takes the longest matches whole (on runs, weighing every offset they
// cover costs more time than the little it saves) and follows the path only a little past
// each block, which weighs most offsets once instead of twice at no cost in size on the
// example's files. The best setting weighs every offset and looks further ahead.
constexpr GuidedSteps standard_steps{512, 128, max_match};
constexpr GuidedSteps best_steps{512, 512, max_match + 1};

// How much input past a stretch's end its last choices may weigh: a block and its lookahead,
// and a longest match beyond them, so that the matches found there are those the whole input
// gives. With that much, greedy and standard streams do not depend on the stretches.
std::size_t tail_of(Setting setting) {
    switch (setting) {
    case Setting::greedy: return 2 * max_match;
    case Setting::standard: return standard_steps.block_length + standard_steps.lookahead + 2 * max_match;
    case Setting::best: break;
    }
    static_assert(iterated_steps.block_length >= best_steps.block_length && iterated_steps.lookahead >= best_steps.lookahead);
    return iterated_steps.block_length + iterated_steps.lookahead + 2 * max_match;
}

std::size_t length_of(const std::vector<Choice>& choices) {
    std::size_t length = 0;
    for (Choice choice : choices) length += choice.length;
    return length;
}

// The parses see the input at ring_prefill of their text, as the whole input's text has it.
std::span<const std::uint8_t> parse_view(std::span<const std::uint8_t> text, const Stretch& stretch) {
    return text.subspan(stretch.first - ring_prefill);
}

// One stretch's choices, coded into `out`; each answers the input offset after its last choice.
std::size_t standard_stretch(std::span<const std::uint8_t> text, Stretch& stretch, std::size_t stop, StreamWriter& out) {
    const MatchTable table = find_all_matches(text, standard_steps.long_enough, stretch);
    const std::size_t end =
        length_of(parse_cost_guided(parse_view(text, stretch), table, standard_steps, out, stop));
    stretch.covered = covered_at(table, stretch, end, standard_steps.long_enough);
    return end;
}

// A parse tried for the best setting, coded on from the stream so far.
struct Candidate {
    StreamWriter out;
    std::size_t end = 0;

    std::uint64_t added_bits(const StreamWriter& before) const { return out.bits() - before.bits(); }
};

// Of the last stretch the one whose whole stream takes the fewest bytes; of an earlier one the
// one with the fewest bits for each byte of input it covers. Ties keep the earlier candidate.
bool smaller(const Candidate& a, const Candidate& b, const StreamWriter& before, bool last) {
    if (last) return (a.out.bits() + 7) / 8 < (b.out.bits() + 7) / 8;
    return a.added_bits(before) * b.end < b.added_bits(before) * a.end;
}

// The smallest of every parse tried; the greedy and standard ones among them, so that the
// best setting is never larger than the published encoder nor than the standard setting
// (for an input of one stretch; a longer one is chosen for stretch by stretch).
std::size_t best_stretch(std::span<const std::uint8_t> text, const Stretch& stretch, std::size_t stop, StreamWriter& out,
                         bool last) {
    const std::span<const std::uint8_t> view = parse_view(text, stretch);
    const MatchTable table = find_all_matches(text, best_steps.long_enough, stretch);
    Candidate guided{out};
    std::vector<Choice> seed = parse_cost_guided(view, table, best_steps, guided.out, stop);
    guided.end = length_of(seed);

    Candidate iterated{out};
    const std::vector<Choice> again = parse_iterated(view, table, std::move(seed), out, stop);
    put_choices(iterated.out, view, again);
    iterated.end = length_of(again);

    Candidate greedy{out};
    greedy.end = greedy_parse(text, stretch, stop, greedy.out);

    Candidate standard{out};
    Stretch standard_stretch_of = stretch;
    standard.end = standard_stretch(text, standard_stretch_of, stop, standard.out);

    Candidate* best = &guided;
    for (Candidate* candidate : {&iterated, &greedy, &standard})
        if (smaller(*candidate, *best, out, last)) best = candidate;
    out = std::move(best->out);
    return best->end;
}

}  // namespace

StreamEncoder::StreamEncoder(Options options, Sink sink)
    : options_(options), sink_(std::move(sink)), text_(ring_prefill, ' '), tail_(tail_of(options.setting)) {}

void StreamEncoder::write(std::span<const std::uint8_t> input) {
    // Taken in only as far as the next stretch needs, so that a long input given at once
    // is held no more than one given piece by piece.
    while (!input.empty()) {
        const std::size_t full = stretch_.first + options_.stretch_length + tail_;
        const std::size_t take = std::min(input.size(), full > text_.size() ? full - text_.size() : 0);
        text_.insert(text_.end(), input.begin(), input.begin() + static_cast<std::ptrdiff_t>(take));
        input = input.subspan(take);
        if (text_.size() >= full) code_stretch(false);
    }
}

void StreamEncoder::finish() {
    if (text_.size() > stretch_.first) code_stretch(true);
    const std::vector<std::uint8_t> rest = out_.finish();
    if (!rest.empty()) sink_(rest);
}

// Codes the stretch at stretch_ (the rest of the input when `last`), hands on the whole bytes
// written, and keeps the ring's bytes before where its choices ended for the next stretch.
void StreamEncoder::code_stretch(bool last) {
    const std::span<const std::uint8_t> text(text_);
    const std::size_t stop = last ? whole_input : options_.stretch_length;
    std::size_t end = 0;
    switch (options_.setting) {
    case Setting::greedy: end = greedy_parse(text, stretch_, stop, out_); break;
    case Setting::standard: end = standard_stretch(text, stretch_, stop, out_); break;
    case Setting::best: end = best_stretch(text, stretch_, stop, out_, last); break;
    }
    const std::vector<std::uint8_t> bytes = out_.take_bytes();
    if (!bytes.empty()) sink_(bytes);
    if (last) return;

    // The next stretch starts where the choices ended; matches may reach the ring's size back,
    // and of the prefilled spaces only the last max_match, as at the start.
    coded_ += end;
    const std::size_t next = stretch_.first + end;
    const std::uint64_t reachable = coded_ + max_match;
    const std::size_t keep = static_cast<std::size_t>(std::min<std::uint64_t>(ring_size, reachable));
    const std::size_t dropped = next - std::max<std::size_t>(keep, ring_prefill);
    text_.erase(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(dropped));
    stretch_.first = next - dropped;
    stretch_.history = keep;
    stretch_.covered = stretch_.covered > next ? stretch_.covered - dropped : 0;
}

std::vector<std::uint8_t> encode(std::span<const std::uint8_t> input, Options options) {
    std::vector<std::uint8_t> stream;
    StreamEncoder encoder(options, [&](std::span<const std::uint8_t> bytes) {
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    });
    encoder.write(input);
    encoder.finish();
    return stream;
}

}  // namespace lzhuf
