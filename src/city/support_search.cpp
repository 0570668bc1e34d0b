#include "city/support_search.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// The cells of grid g are 2^g times as wide as those of the finest; the last grid is one cell
// that holds whatever is too large for the others.
constexpr int kGrids = 24;
// Cell coordinates are held to this range: far cells share their edge cell, which costs only
// comparisons.
constexpr double kCellLimit = 4194304.0;
// A footprint is filed a little wider than it is, so that rounding never keeps two that
// touch out of a common cell.
constexpr float kSlack = 1.0e-4f;

struct Span {
    i64 x0 = 0;
    i64 x1 = 0;
    i64 z0 = 0;
    i64 z1 = 0;
};

struct Cell {
    // Filed at this cell's grid, and filed at this grid or a finer one; each sorted from the
    // highest down.
    std::vector<i32> own;
    std::vector<i32> all;
    // The longest box corner in each list, for ending a walk down once nothing lower can
    // reach.
    float ownReach = 0.0f;
    float allReach = 0.0f;
};

bool Finite(const Vector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

u64 CellKey(int grid, i64 x, i64 z) {
    const auto part = [](i64 c) { return static_cast<u64>(c + static_cast<i64>(kCellLimit)); };
    return (static_cast<u64>(grid) << 56) | (part(x) << 28) | part(z);
}

i64 CellOf(float coordinate, double size) {
    const double c = std::floor(static_cast<double>(coordinate) / size);
    return static_cast<i64>(std::clamp(c, -kCellLimit, kCellLimit - 1.0));
}

class Search {
  public:
    Search(const std::vector<SupportBox>& boxes, std::size_t maxKept, const std::atomic<bool>* quit)
        : m_boxes(boxes), m_max_kept(maxKept), m_quit(quit), m_grid(boxes.size(), -1) {}

    std::vector<std::vector<i32>> Run() {
        std::vector<std::vector<i32>> supports(m_boxes.size());
        if (m_max_kept == 0 || !File()) {
            return supports;
        }
        std::vector<i32> found;
        for (std::size_t a = 0; a < m_boxes.size(); ++a) {
            if (Quitting(a)) {
                break;
            }
            if (m_grid[a] < 0) {
                continue;
            }
            found.clear();
            const i32 self = static_cast<i32>(a);
            for (int grid = m_grid[a]; grid < kGrids; ++grid) {
                if (!m_used[static_cast<std::size_t>(grid)]) {
                    continue;
                }
                const Span span = SpanAt(self, grid);
                for (i64 x = span.x0; x <= span.x1; ++x) {
                    for (i64 z = span.z0; z <= span.z1; ++z) {
                        const auto cell = m_cells.find(CellKey(grid, x, z));
                        if (cell == m_cells.end()) {
                            continue;
                        }
                        // At its own grid every finer box is filed too; above it, only the
                        // boxes of that grid (the finer ones were met already).
                        const bool own = grid != m_grid[a];
                        WalkDown(self, own ? cell->second.own : cell->second.all,
                                 own ? cell->second.ownReach : cell->second.allReach, found);
                    }
                }
            }
            // Each list gave its nearest; of all of them the nearest are kept.
            std::sort(found.begin(), found.end(), [this](i32 l, i32 r) { return Above(l, r); });
            found.erase(std::unique(found.begin(), found.end()), found.end());
            if (found.size() > m_max_kept) {
                found.resize(m_max_kept);
            }
            std::sort(found.begin(), found.end());
            supports[a] = found;
        }
        return supports;
    }

  private:
    bool Quitting(std::size_t step) const {
        return m_quit != nullptr && step % 256 == 0 && m_quit->load(std::memory_order_relaxed);
    }

    // Whether box l comes before box r from the highest down.
    bool Above(i32 l, i32 r) const {
        const float yl = m_boxes[static_cast<std::size_t>(l)].position.y;
        const float yr = m_boxes[static_cast<std::size_t>(r)].position.y;
        return yl > yr || (yl == yr && l > r);
    }

    float Reach(i32 i) const { return m_boxes[static_cast<std::size_t>(i)].extent.Length(); }

    Span SpanAt(i32 i, int grid) const {
        if (grid == kGrids - 1) {
            return {};
        }
        const SupportBox& box = m_boxes[static_cast<std::size_t>(i)];
        const double size = m_base_cell * std::ldexp(1.0, grid);
        const float slackX = kSlack * (std::fabs(box.position.x) + box.half.x) + kSlack;
        const float slackZ = kSlack * (std::fabs(box.position.z) + box.half.z) + kSlack;
        return {CellOf(box.position.x - box.half.x - slackX, size),
                CellOf(box.position.x + box.half.x + slackX, size),
                CellOf(box.position.z - box.half.z - slackZ, size),
                CellOf(box.position.z + box.half.z + slackZ, size)};
    }

    // Files every box with a finite place and size; false when there is none or the game is
    // closing.
    bool File() {
        std::vector<float> widths;
        widths.reserve(m_boxes.size());
        for (const SupportBox& box : m_boxes) {
            if (Finite(box.position) && Finite(box.extent) && Finite(box.half) &&
                box.half.x >= 0.0f && box.half.z >= 0.0f) {
                widths.push_back(2.0f * std::max(box.half.x, box.half.z));
            }
        }
        if (widths.empty()) {
            return false;
        }
        // Cells as wide as the middle building: most sit in one to four cells of the finest
        // grid, and larger ones at the grid that fits them.
        const auto middle = widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2);
        std::nth_element(widths.begin(), middle, widths.end());
        m_base_cell = std::max(static_cast<double>(*middle), 1.0);

        for (std::size_t i = 0; i < m_boxes.size(); ++i) {
            const SupportBox& box = m_boxes[i];
            if (!Finite(box.position) || !Finite(box.extent) || !Finite(box.half) ||
                box.half.x < 0.0f || box.half.z < 0.0f) {
                continue;
            }
            const double width = 2.0 * (static_cast<double>(std::max(box.half.x, box.half.z)) +
                                        kSlack * (std::fabs(static_cast<double>(box.position.x)) +
                                                  std::fabs(static_cast<double>(box.position.z)) +
                                                  static_cast<double>(box.half.x) +
                                                  static_cast<double>(box.half.z)) +
                                        kSlack);
            int grid = 0;
            while (grid < kGrids - 1 && m_base_cell * std::ldexp(1.0, grid) < width) {
                ++grid;
            }
            m_grid[i] = grid;
            m_used[static_cast<std::size_t>(grid)] = true;
        }
        for (std::size_t i = 0; i < m_boxes.size(); ++i) {
            if (Quitting(i)) {
                return false;
            }
            if (m_grid[i] < 0) {
                continue;
            }
            const i32 self = static_cast<i32>(i);
            const float reach = Reach(self);
            for (int grid = m_grid[i]; grid < kGrids; ++grid) {
                if (!m_used[static_cast<std::size_t>(grid)]) {
                    continue;
                }
                const Span span = SpanAt(self, grid);
                for (i64 x = span.x0; x <= span.x1; ++x) {
                    for (i64 z = span.z0; z <= span.z1; ++z) {
                        Cell& cell = m_cells[CellKey(grid, x, z)];
                        cell.all.push_back(self);
                        cell.allReach = std::max(cell.allReach, reach);
                        if (grid == m_grid[i]) {
                            cell.own.push_back(self);
                            cell.ownReach = std::max(cell.ownReach, reach);
                        }
                    }
                }
            }
        }
        for (auto& [key, cell] : m_cells) {
            const auto above = [this](i32 l, i32 r) { return Above(l, r); };
            std::sort(cell.own.begin(), cell.own.end(), above);
            std::sort(cell.all.begin(), cell.all.end(), above);
        }
        return true;
    }

    // Adds to found the nearest boxes of the list under box a, at most the number kept: the
    // list runs from the highest down, so the rest lie lower still.
    void WalkDown(i32 a, const std::vector<i32>& list, float listReach,
                  std::vector<i32>& found) const {
        const SupportBox& upper = m_boxes[static_cast<std::size_t>(a)];
        // Farther apart in height than both corners together, no two boxes meet.
        const float reach = (Reach(a) + listReach) * (1.0f + kSlack) + kSlack;
        auto at = std::partition_point(list.begin(), list.end(),
                                       [&](i32 other) { return !Above(a, other); });
        std::size_t kept = 0;
        for (; at != list.end() && kept < m_max_kept; ++at) {
            const SupportBox& lower = m_boxes[static_cast<std::size_t>(*at)];
            if (upper.position.y - lower.position.y > reach) {
                break;
            }
            if (SupportBoxesMeet(upper, lower)) {
                found.push_back(*at);
                ++kept;
            }
        }
    }

    const std::vector<SupportBox>& m_boxes;
    const std::size_t m_max_kept;
    const std::atomic<bool>* m_quit;
    std::vector<int> m_grid;
    bool m_used[kGrids] = {};
    double m_base_cell = 1.0;
    std::unordered_map<u64, Cell> m_cells;
};

} // namespace

bool SupportBoxesMeet(const SupportBox& a, const SupportBox& b) {
    if ((a.position - b.position).LengthSquared() > (a.extent + b.extent).LengthSquared()) {
        return false;
    }
    return std::fabs(a.position.x - b.position.x) <= a.half.x + b.half.x &&
           std::fabs(a.position.z - b.position.z) <= a.half.z + b.half.z;
}

std::vector<std::vector<i32>> FindSupports(const std::vector<SupportBox>& boxes,
                                           std::size_t maxKept, const std::atomic<bool>* quit) {
    return Search(boxes, maxKept, quit).Run();
}
