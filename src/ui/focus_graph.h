#pragma once
// The keyboard focus graph of a screen: for each widget, the widget each arrow key passes the
// focus to. It depends only on where the widgets sit, so it can be worked out, and walked,
// from their positions alone.
#include <array>
#include <cstddef>
#include <vector>

#include "core/types.h"
#include "core/vector.h"

enum class FocusDirection : u8 { Up, Down, Left, Right };

inline constexpr std::array<FocusDirection, 4> kFocusDirections = {
    FocusDirection::Up, FocusDirection::Down, FocusDirection::Left, FocusDirection::Right};

// A widget's neighbours by index into the positions the graph was made from, in the order of
// kFocusDirections; kNoNeighbour where there is none.
inline constexpr std::size_t kNoNeighbour = static_cast<std::size_t>(-1);
using FocusNeighbours = std::array<std::size_t, 4>;

inline std::size_t& NeighbourAt(FocusNeighbours& neighbours, FocusDirection direction) {
    return neighbours[static_cast<std::size_t>(direction)];
}

// positions: the widgets' top-left corners in pixels (y grows downwards), in screen order.
// Each widget gets its nearest neighbour in each direction (the nearer across breaks a tie in
// distance, the earlier one a full tie) and, where there is none, the farthest one the other
// way round, so a single column wraps from its bottom to its top.
std::vector<FocusNeighbours> LinkFocusGraph(const std::vector<Vector>& positions);
