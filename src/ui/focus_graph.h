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

// positions: the widgets' centres in pixels (y grows downwards), in screen order. Each
// widget gets, in each direction, the nearest widget on that side, a step across counting
// more than a step along (twice up and down, four times sideways), so that Left and Right
// keep to the row and Up and Down to the column where the layout has one; where that side
// is empty, the farthest one the other way round,
// weighed the same, so a column wraps from its bottom to its top and a row from its end to
// its start. Equal weights go to the nearer across, then to the earlier widget.
std::vector<FocusNeighbours> LinkFocusGraph(const std::vector<Vector>& positions);
