#pragma once
// Which of a level's buildings lie under which. Two lie one on the other when their
// footprints (half sizes on x and z) overlap and their centres are no farther apart than the
// sum of their box corners; the lower one lies under the higher (on equal height, the one made
// first under the other). Found through grids of cells on the ground, each building filed at
// the grid whose cells are as large as it is, rather than by comparing every pair: a level of
// thousands of buildings compares each with its neighbours only.
#include <atomic>
#include <cstddef>
#include <vector>

#include "core/types.h"
#include "core/vector.h"

struct SupportBox {
    Vector position;
    // The maximum corner of the building's box.
    Vector extent;
    // The footprint's half sizes on each axis.
    Vector half;
};

// For each box, the indices of the boxes under it: at most maxKept, the nearest below (the
// highest, and on equal height the one made last), listed in index order. A box without a
// finite place or size lies on nothing and holds nothing up. Gives up, with the lists found
// so far, once quit (when given) is set.
std::vector<std::vector<i32>> FindSupports(const std::vector<SupportBox>& boxes,
                                           std::size_t maxKept,
                                           const std::atomic<bool>* quit = nullptr);

// Whether boxes a and b, of indices a < b, lie one on the other, as FindSupports tells it.
bool SupportBoxesMeet(const SupportBox& a, const SupportBox& b);
