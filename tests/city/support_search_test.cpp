/*
 * Checks FindSupports against EveryPair, a direct comparison of every pair of boxes. The layouts
 * are seeded random cities, searched both without a cap and with each list cut to the nearest few
 * below. Further cases cover twenty thousand identical boxes, boxes with NaN, infinite or
 * overflowing values, and a quit flag set before the search starts. Every result is one list of
 * lower box indices per box, sorted ascending.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "city/support_search.h"

namespace {

using Supports = std::vector<std::vector<i32>>;

// Every pair compared, as the buildings were before the search: the higher of two that meet
// lists the other (on equal height the later one lists the earlier).
Supports EveryPair(const std::vector<SupportBox>& boxes) {
    // Each unordered pair is visited once (b > a), so a pair that meets lands in exactly one list;
    // equal heights fall to the else branch, where the later box b lists the earlier a.
    Supports out(boxes.size());
    for (std::size_t a = 0; a < boxes.size(); ++a) {
        for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            if (!SupportBoxesMeet(boxes[a], boxes[b])) {
                continue;
            }
            if (boxes[a].position.y > boxes[b].position.y) {
                out[a].push_back(static_cast<i32>(b));
            } else {
                out[b].push_back(static_cast<i32>(a));
            }
        }
    }
    // Index order lets the whole result match FindSupports with one EXPECT_EQ, whatever order the
    // pairs were found in.
    for (std::vector<i32>& list : out) {
        std::sort(list.begin(), list.end());
    }
    return out;
}

// Of what every pair finds, the kept nearest below each box, in index order.
Supports NearestOfEveryPair(const std::vector<SupportBox>& boxes, std::size_t kept) {
    Supports out = EveryPair(boxes);
    for (std::vector<i32>& list : out) {
        // Orders the boxes below from highest to lowest, and on equal height the larger index
        // first. For example, indices {2, 5, 7} at heights 4, 8, 8 give 7, 5, 2, and kept 2 leaves
        // {5, 7} after the re-sort.
        std::sort(list.begin(), list.end(), [&](i32 l, i32 r) {
            const float yl = boxes[static_cast<std::size_t>(l)].position.y;
            const float yr = boxes[static_cast<std::size_t>(r)].position.y;
            return yl > yr || (yl == yr && l > r);
        });
        list.resize(std::min(list.size(), kept));
        std::sort(list.begin(), list.end());
    }
    return out;
}

SupportBox Box(const Vector& position, const Vector& extent) {
    return {position, extent, Vector(extent.x * 0.95f, extent.y * 0.95f, extent.z * 0.95f)};
}

// A city of blocks on a street grid, some stacked into towers, a few slabs across several
// blocks and a few very large boxes; heights on a coarse grid so that equal heights occur.
std::vector<SupportBox> RandomCity(unsigned seed, int count) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> street(-12, 12);
    std::uniform_int_distribution<int> storey(0, 6);
    std::uniform_real_distribution<float> size(0.5f, 6.0f);
    std::uniform_real_distribution<float> shift(-3.0f, 3.0f);
    std::uniform_int_distribution<int> kind(0, 19);
    std::vector<SupportBox> boxes;
    for (int i = 0; i < count; ++i) {
        // x and z fall on a 10-unit street grid from -120 to 120 with up to 3 units of jitter; y
        // is one of seven storeys, 0 to 24 in steps of 4.
        const Vector at(static_cast<float>(street(random)) * 10.0f + shift(random),
                        static_cast<float>(storey(random)) * 4.0f,
                        static_cast<float>(street(random)) * 10.0f + shift(random));
        // k is 0 one time in twenty (a wide slab up to 360 by 240), 1 or 2 two times in twenty (a
        // long slab), and otherwise a box up to 6 on each axis.
        const int k = kind(random);
        if (k == 0) {
            boxes.push_back(Box(at, Vector(size(random) * 60.0f, 2.0f, size(random) * 40.0f)));
        } else if (k < 3) {
            boxes.push_back(Box(at, Vector(size(random) * 6.0f, 1.0f, size(random) * 3.0f)));
        } else {
            boxes.push_back(Box(at, Vector(size(random), size(random), size(random))));
        }
    }
    return boxes;
}

TEST(SupportSearch, FindsWhatComparingEveryPairFinds) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        const std::vector<SupportBox> boxes = RandomCity(seed, 600);
        const Supports expected = EveryPair(boxes);
        std::size_t pairs = 0;
        for (const std::vector<i32>& list : expected) {
            pairs += list.size();
        }
        // Requires more met pairs than boxes, so the comparison below exercises stacked boxes and
        // not mostly empty lists.
        ASSERT_GT(pairs, boxes.size()) << "the layout has boxes on boxes, seed " << seed;
        // A cap of boxes.size() can never cut a list, so the search must return exactly what every
        // pair finds.
        EXPECT_EQ(FindSupports(boxes, boxes.size()), expected) << "seed " << seed;
    }
}

TEST(SupportSearch, KeepsTheNearestBelowOfWhatComparingEveryPairFinds) {
    for (const std::size_t kept : {std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
        const std::vector<SupportBox> boxes = RandomCity(7u + static_cast<unsigned>(kept), 600);
        EXPECT_EQ(FindSupports(boxes, kept), NearestOfEveryPair(boxes, kept)) << kept;
    }
}

// Twenty thousand boxes at one point: each keeps the few made just before it, not the
// hundreds of millions of pairs the heap holds.
TEST(SupportSearch, AHeapAtOnePointKeepsTheNearestFewOfEach) {
    // All boxes are equal and at one height, so each box i meets every j < i. The tie-break keeps
    // the highest indices: box 20 keeps 4 through 19, and box 3 keeps 0, 1 and 2.
    constexpr std::size_t kCount = 20000;
    constexpr std::size_t kKept = 16;
    const std::vector<SupportBox> boxes(
        kCount, Box(Vector(-60.0f, 5.0f, 900.0f), Vector(5.0f, 5.0f, 5.0f)));
    const Supports supports = FindSupports(boxes, kKept);
    ASSERT_EQ(supports.size(), kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        std::vector<i32> expected;
        // Starting at 0 while i is below kKept keeps the unsigned subtraction from wrapping.
        for (std::size_t j = i >= kKept ? i - kKept : 0; j < i; ++j) {
            expected.push_back(static_cast<i32>(j));
        }
        ASSERT_EQ(supports[i], expected) << i;
    }
}

TEST(SupportSearch, BoxesWithoutAFinitePlaceOrSizeMeetNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Boxes 0 and 3 meet, and 3 is higher, so 3 lists 0. Box 4's x plus its extent, 6e38, is
    // beyond the float range.
    std::vector<SupportBox> boxes = {
        Box(Vector(0.0f, 0.0f, 0.0f), Vector(5.0f, 5.0f, 5.0f)),
        Box(Vector(0.0f, nan, 0.0f), Vector(5.0f, 5.0f, 5.0f)),
        Box(Vector(0.0f, 2.0f, 0.0f), Vector(inf, 5.0f, 5.0f)),
        Box(Vector(1.0f, 3.0f, 0.0f), Vector(5.0f, 5.0f, 5.0f)),
        Box(Vector(3.0e38f, 4.0f, -3.0e38f), Vector(3.0e38f, 5.0f, 3.0e38f)),
    };
    const Supports supports = FindSupports(boxes, 16);
    EXPECT_EQ(supports, (Supports{{}, {}, {}, {0}, {}}));
}

TEST(SupportSearch, EndsOnceTheGameCloses) {
    const std::vector<SupportBox> boxes(5000,
                                        Box(Vector(0.0f, 0.0f, 0.0f), Vector(5.0f, 5.0f, 5.0f)));
    // The flag is set before the call, and the result must still hold one list per box, all of
    // them empty.
    const std::atomic<bool> quit{true};
    const Supports supports = FindSupports(boxes, 16, &quit);
    ASSERT_EQ(supports.size(), boxes.size());
    for (const std::vector<i32>& list : supports) {
        EXPECT_TRUE(list.empty());
    }
}

} // namespace
