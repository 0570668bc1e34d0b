#include "ui/focus_graph.h"

#include <cmath>

namespace {

// How much a step across the direction counts against a step along it: a widget in the same
// column (or row) wins over a nearer one that lies off to the side, so a move down lands on
// the widget below rather than on one across the screen. Rows weigh more: the screens are
// wider than they are tall, and Left and Right are expected to keep to their row.
constexpr f32 kAcrossUpDown = 2.0f;
constexpr f32 kAcrossSideways = 4.0f;
// Coordinates closer than this are the same row or column.
constexpr f32 kSame = 0.001f;

// One other widget seen from the one being linked: along is its coordinate on the axis the
// direction runs on, across the other one.
struct Candidate {
    f32 m_along;
    f32 m_across;
    std::size_t m_index;
};

// The best candidate in one direction (sign +1 for down or right, -1 for up or left): the
// nearest one on that side, or with wrap the farthest one on the other side, each weighed by
// how far it lies across. Equal scores go to the nearer across, then to the earlier one.
std::size_t Best(const std::vector<Candidate>& others, f32 curAlong, f32 curAcross, int sign,
                 f32 acrossWeight, bool wrap) {
    const Candidate* best = nullptr;
    f32 bestScore = 0.0f;
    for (const Candidate& b : others) {
        const f32 along = (b.m_along - curAlong) * static_cast<f32>(sign);
        if (wrap ? along > -kSame : along < kSame) {
            continue;
        }
        const f32 across = std::fabs(b.m_across - curAcross);
        // The least score is the nearest one ahead, or (along being negative behind) the
        // farthest one back.
        const f32 score = along + acrossWeight * across;
        const bool better = best == nullptr || score < bestScore - kSame ||
                            (std::fabs(score - bestScore) < kSame &&
                             across < std::fabs(best->m_across - curAcross) - kSame);
        if (better) {
            best = &b;
            bestScore = score;
        }
    }
    return best != nullptr ? best->m_index : kNoNeighbour;
}

std::size_t Link(const std::vector<Candidate>& others, f32 along, f32 across, int sign,
                 f32 acrossWeight) {
    const std::size_t found = Best(others, along, across, sign, acrossWeight, false);
    return found != kNoNeighbour ? found : Best(others, along, across, sign, acrossWeight, true);
}

} // namespace

std::vector<FocusNeighbours> LinkFocusGraph(const std::vector<Vector>& positions) {
    std::vector<FocusNeighbours> graph(positions.size());
    for (std::size_t a = 0; a < positions.size(); ++a) {
        const Vector cur = positions[a];
        std::vector<Candidate> vertical;
        std::vector<Candidate> horizontal;
        for (std::size_t b = 0; b < positions.size(); ++b) {
            if (b != a) {
                vertical.push_back({positions[b].y, positions[b].x, b});
                horizontal.push_back({positions[b].x, positions[b].y, b});
            }
        }
        FocusNeighbours& links = graph[a];
        NeighbourAt(links, FocusDirection::Up) = Link(vertical, cur.y, cur.x, -1, kAcrossUpDown);
        NeighbourAt(links, FocusDirection::Down) = Link(vertical, cur.y, cur.x, +1, kAcrossUpDown);
        NeighbourAt(links, FocusDirection::Left) =
            Link(horizontal, cur.x, cur.y, -1, kAcrossSideways);
        NeighbourAt(links, FocusDirection::Right) =
            Link(horizontal, cur.x, cur.y, +1, kAcrossSideways);
    }
    return graph;
}
