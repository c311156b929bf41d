// The path search behind the weighed parses against an exhaustive one, and the replay that
// prices the passes after the first against the stream it stands for.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "cheapest_path.h"
#include "choices.h"
#include "match_table.h"
#include "parse.h"
#include "test_inputs.h"

using namespace codec_test;

namespace {

Bytes text_of(const Bytes& input) {
    Bytes text(lzhuf::ring_prefill + input.size(), ' ');
    std::copy(input.begin(), input.end(), text.begin() + lzhuf::ring_prefill);
    return text;
}

// Short words of few letters, with spaces: matches of every length and distance.
Bytes repetitive_input(std::size_t length, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < length) {
        unsigned word = 1 + rng() % 6;
        for (unsigned i = 0; i < word; ++i) out.push_back(std::uint8_t('a' + rng() % 3));
        if (rng() % 4 == 0) out.insert(out.end(), 1 + rng() % 70, ' ');
        out.push_back(' ');
    }
    out.resize(length);
    return out;
}

lzhuf::Prices random_prices(std::uint32_t seed) {
    std::mt19937 rng(seed);
    lzhuf::Prices prices;
    for (auto& p : prices) p = 16 + rng() % (18 * lzhuf::price_scale);
    return prices;
}

// For each length from 0 to `longest`, the nearest distance at which that many bytes at input
// offset `at` repeat (0: none), searching the whole window.
std::vector<unsigned> nearest_distances(const Bytes& text, std::size_t at, unsigned longest) {
    const std::size_t pos = lzhuf::ring_prefill + at;
    std::vector<unsigned> nearest(longest + 1, 0);
    unsigned reached = 0;  // lengths up to this have their nearest distance already
    for (std::size_t d = 1; d <= std::min<std::size_t>(lzhuf::ring_size, pos) && reached < longest; ++d) {
        unsigned length = 0;
        while (length < longest && text[pos + length] == text[pos - d + length]) ++length;
        for (; reached < length; ++reached) nearest[reached + 1] = unsigned(d);
    }
    return nearest;
}

// The cheapest cost of the whole input, trying every length at every offset.
std::uint64_t exhaustive_cheapest(const Bytes& text, const lzhuf::Prices& prices) {
    const std::size_t n = text.size() - lzhuf::ring_prefill;
    std::vector<std::uint64_t> from(n + 1, 0);  // cheapest cost from an offset to the end
    for (std::size_t at = n; at-- > 0;) {
        from[at] = prices[text[lzhuf::ring_prefill + at]] + from[at + 1];
        const unsigned longest = unsigned(std::min<std::size_t>(lzhuf::max_match, n - at));
        const std::vector<unsigned> nearest = nearest_distances(text, at, longest);
        for (unsigned length = lzhuf::min_match; length <= longest; ++length) {
            unsigned d = nearest[length];
            if (d == 0) continue;
            std::uint64_t cost = prices[lzhuf::first_length_symbol + length] +
                                 lzhuf::position_cost(d - 1) * lzhuf::price_scale + from[at + length];
            from[at] = std::min(from[at], cost);
        }
    }
    return from[0];
}

// The cost of `choices`, after checking that each one reproduces the input.
std::uint64_t cost_of(const Bytes& text, const std::vector<lzhuf::Choice>& choices, const lzhuf::Prices& prices) {
    std::uint64_t cost = 0;
    std::size_t at = 0;
    for (lzhuf::Choice c : choices) {
        const std::size_t pos = lzhuf::ring_prefill + at;
        if (c.length == 1) {
            cost += prices[text[pos]];
        } else {
            EXPECT_TRUE(std::equal(text.begin() + pos, text.begin() + pos + c.length, text.begin() + (pos - c.distance)))
                << "match at " << at << " does not repeat the input";
            cost += prices[lzhuf::first_length_symbol + c.length] + lzhuf::position_cost(c.distance - 1u) * lzhuf::price_scale;
        }
        at += c.length;
    }
    EXPECT_EQ(at, text.size() - lzhuf::ring_prefill);
    return cost;
}

}  // namespace

// Every position's matches are, length by length, the nearest repeat a search of the whole
// window finds: the trees hold each string, however the strings are spread over them.
TEST(MatchTable, GivesTheNearestRepeatForEveryLength) {
    const struct {
        const char* name;
        Bytes input;
    } inputs[] = {
        {"few letters", repetitive_input(6000, 5)},  // deep trees, and longer than the ring
        {"text", english_text(6000, 6)},
        {"random bytes", random_bytes(3000, 7)},
        {"one byte", run_of('x', 300)},
    };
    for (const auto& [name, input] : inputs) {
        SCOPED_TRACE(name);
        const Bytes text = text_of(input);
        const lzhuf::MatchTable table = lzhuf::find_all_matches(text, lzhuf::max_match + 1);
        for (std::size_t at = 0; at < input.size(); ++at) {
            const std::span<const lzhuf::Match> matches = table.at(at);
            const unsigned longest = unsigned(std::min<std::size_t>(lzhuf::max_match, input.size() - at));
            const std::vector<unsigned> expected = nearest_distances(text, at, longest);
            for (unsigned length = lzhuf::min_match; length <= longest; ++length) {
                auto found = std::find_if(matches.begin(), matches.end(),
                                          [&](const lzhuf::Match& m) { return m.length >= length; });
                const unsigned given = found == matches.end() ? 0u : found->distance;
                if (given != expected[length]) {
                    ADD_FAILURE() << "offset " << at << " length " << length << ": distance " << given
                                  << ", the nearest repeat is at " << expected[length];
                    return;
                }
            }
        }
    }
}

TEST(CheapestPath, FindsTheCheapestParseThatTryingEveryLengthFinds) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const Bytes text = text_of(repetitive_input(600, seed));
        const lzhuf::Prices prices = random_prices(seed);
        const lzhuf::MatchTable table = lzhuf::find_all_matches(text, lzhuf::max_match + 1);
        lzhuf::CheapestPath path(text, table, lzhuf::max_match + 1);
        std::vector<lzhuf::Choice> choices;
        const std::size_t n = text.size() - lzhuf::ring_prefill;
        EXPECT_EQ(path.append(0, n, n, [&](std::size_t) -> const lzhuf::Prices& { return prices; }, choices), n);
        EXPECT_EQ(cost_of(text, choices, prices), exhaustive_cheapest(text, prices));
    }
}

TEST(CheapestPath, TakingLongMatchesWholeStillCoversTheInputExactly) {
    const Bytes text = text_of(repetitive_input(1500, 99));
    const lzhuf::Prices prices = random_prices(99);
    for (unsigned long_enough : {3u, 8u, 60u}) {
        SCOPED_TRACE(long_enough);
        // Positions inside the matches taken whole have none of their own.
        const lzhuf::MatchTable table = lzhuf::find_all_matches(text, long_enough);
        lzhuf::CheapestPath path(text, table, long_enough);
        std::vector<lzhuf::Choice> choices;
        const std::size_t n = text.size() - lzhuf::ring_prefill;
        // Blocks that end inside a match: the next block starts where the match ends.
        std::size_t start = 0;
        while (start < n) {
            start = path.append(start, std::min(n, start + 97), std::min(n, start + 97 + 64),
                                [&](std::size_t) -> const lzhuf::Prices& { return prices; }, choices);
        }
        EXPECT_GE(cost_of(text, choices, prices), exhaustive_cheapest(text, prices));
    }
}

TEST(Replay, CountsTheBitsOfTheStreamItStandsForAndPricesEveryRow) {
    Bytes input = binary_records(3000, 5);  // long enough for the code to be rebuilt
    const Bytes text = text_of(input);
    const lzhuf::MatchTable table = lzhuf::find_all_matches(text, lzhuf::max_match + 1);
    lzhuf::StreamWriter written;
    const std::vector<lzhuf::Choice> choices = lzhuf::parse_cost_guided(text, table, {512, 512, lzhuf::max_match + 1}, written);
    const Bytes stream = written.finish();
    EXPECT_EQ(lzhuf::write_choices(text, choices), stream);

    std::vector<lzhuf::Prices> rows;
    const std::uint64_t bits = lzhuf::replay_choices(text, choices, 512, rows);
    EXPECT_EQ((bits + 7) / 8, stream.size());
    EXPECT_EQ(rows.size(), input.size() / 512 + 1);
    EXPECT_EQ(rows.front(), lzhuf::current_prices(lzhuf::AdaptiveCode{}));
    EXPECT_NE(rows.back(), rows.front());
}
