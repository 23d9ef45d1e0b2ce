// TermSort against std::sort: sets of distinct keys shaped as companions'
// keys are (few bits differing, scattered over many fields) and as they are
// not (every bit differing, the top bit set), short and long, through every
// way the sort can go (comparison, gathered bits with joined runs, whole
// keys by bytes), each coefficient staying with its key. One sorter serves
// every set in turn, as a reducer's does from one companion to the next;
// with and without the processor's bit-gather instruction.
#include "algebra/TermSort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace velmora {
namespace {

using Key = TermSort::Key;
using Word = TermSort::Word;

// Distinct keys: `fixed` with random values in the bits of `vary`.
std::vector<Key> drawKeys(std::mt19937_64& rng, std::size_t count, Key fixed, Key vary) {
    std::set<Key> keys;
    while (keys.size() < count) keys.insert((fixed & ~vary) | (rng() & vary));
    std::vector<Key> out(keys.begin(), keys.end());
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

// The low `width` bits of each of `fields` fields of `stride` bits.
Key lowBitsOfFields(int fields, int stride, int width) {
    Key mask = 0;
    for (int f = 0; f < fields; ++f) mask |= ((Key{1} << width) - 1) << (f * stride);
    return mask;
}

// Every case through one sorter; `gatherInstruction`: whether the sorter
// may gather the differing bits with the processor's instruction.
void checkEveryCase(bool gatherInstruction) {
    const struct {
        const char* name;
        std::size_t count;
        Key fixed;
        Key vary;
    } cases[] = {
        {"empty", 0, 0, 0},
        {"one term", 1, 0xfedcba9876543210u, 0},
        {"short: compared", 100, 0x00ff00ff00ff00ffu, 0x0f0f0f0f0f0f0f0fu},
        {"degree and eight byte fields, low nibbles", 3000, 0xf0f0f0f0f0f0f0f0u, lowBitsOfFields(8, 8, 4)},
        {"sixteen four-bit runs joined", 5000, 0, lowBitsOfFields(16, 4, 2)},
        {"long: eleven-bit digits", 20000, 0x4000000000000000u, lowBitsOfFields(6, 10, 5)},
        {"one wide run, top bit varying", 9000, 0, 0xffff000000000000u},
        {"every bit: whole keys by bytes", 4000, 0, ~Key{0}},
        {"runs too wide for the index", 2000, 0, 0x00ffffffffffffffu},
    };
    TermSort sort;
    sort.useGatherInstruction(gatherInstruction);
    std::mt19937_64 rng(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Key> keys = drawKeys(rng, c.count, c.fixed, c.vary);
        std::vector<std::pair<Key, Word>> expected;
        sort.clear();
        for (const Key key : keys) {
            const auto coeff = static_cast<Word>(rng() % 2147483647u);
            sort.add(key, coeff);
            expected.emplace_back(key, coeff);
        }
        ASSERT_EQ(sort.size(), c.count);
        std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<std::pair<Key, Word>> got;
        sort.forEachDescending([&](Key key, Word coeff) { got.emplace_back(key, coeff); });
        EXPECT_EQ(got, expected);
    }
}

TEST(TermSort, VisitsEveryTermGreatestKeyFirstWithItsCoefficient) { checkEveryCase(true); }

// The runs gathered one by one, as on a processor without the instruction.
TEST(TermSort, GathersTheSameWithoutTheInstruction) { checkEveryCase(false); }

} // namespace
} // namespace velmora
