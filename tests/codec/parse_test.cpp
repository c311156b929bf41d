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

// The nearest distance at which `length` bytes at input offset `at` repeat, or 0.
unsigned nearest_distance(const Bytes& text, std::size_t at, unsigned length) {
    const std::size_t pos = lzhuf::ring_prefill + at;
    for (std::size_t d = 1; d <= std::min<std::size_t>(lzhuf::ring_size, pos); ++d) {
        if (std::equal(text.begin() + pos, text.begin() + pos + length, text.begin() + (pos - d))) return unsigned(d);
    }
    return 0;
}

// The cheapest cost of the whole input, trying every length at every offset.
std::uint64_t exhaustive_cheapest(const Bytes& text, const lzhuf::Prices& prices) {
    const std::size_t n = text.size() - lzhuf::ring_prefill;
    std::vector<std::uint64_t> from(n + 1, 0);  // cheapest cost from an offset to the end
    for (std::size_t at = n; at-- > 0;) {
        from[at] = prices[text[lzhuf::ring_prefill + at]] + from[at + 1];
        for (unsigned length = lzhuf::min_match; length <= std::min<std::size_t>(lzhuf::max_match, n - at); ++length) {
            unsigned d = nearest_distance(text, at, length);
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
