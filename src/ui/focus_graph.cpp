#include "ui/focus_graph.h"

#include <cmath>

namespace {

// One other widget seen from the one being linked: along is its coordinate on the axis the
// direction runs on, across the other one.
struct Candidate {
    f32 m_along;
    f32 m_across;
    std::size_t m_index;
};

// The nearest candidate in one direction (sign +1 for down or right, -1 for up or left);
// with wrap the farthest one the other way.
std::size_t Nearest(const std::vector<Candidate>& others, f32 curAlong, f32 curAcross, int sign,
                    bool wrap) {
    const Candidate* best = nullptr;
    for (const Candidate& b : others) {
        // Nearest: on the side the direction points to. Wrap: on the other side.
        const bool qualifies = wrap ? (b.m_along - curAlong) * static_cast<f32>(sign) < 0.0f
                                    : (b.m_along - curAlong) * static_cast<f32>(sign) > 0.0f;
        if (!qualifies) {
            continue;
        }
        if (best == nullptr) {
            best = &b;
            continue;
        }
        if (std::fabs(b.m_along - best->m_along) < 0.00001f) {
            if (std::fabs(curAcross - b.m_across) < std::fabs(curAcross - best->m_across)) {
                best = &b;
            }
            continue;
        }
        // Nearest: the closest one on the pointed side. Wrap: the farthest one on the other
        // side. Both are the one with the smaller coordinate times sign.
        const bool closer =
            b.m_along * static_cast<f32>(sign) < best->m_along * static_cast<f32>(sign);
        if (closer) {
            best = &b;
        }
    }
    return best != nullptr ? best->m_index : kNoNeighbour;
}

std::size_t Link(const std::vector<Candidate>& others, f32 along, f32 across, int sign) {
    const std::size_t found = Nearest(others, along, across, sign, false);
    return found != kNoNeighbour ? found : Nearest(others, along, across, sign, true);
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
        NeighbourAt(links, FocusDirection::Up) = Link(vertical, cur.y, cur.x, -1);
        NeighbourAt(links, FocusDirection::Down) = Link(vertical, cur.y, cur.x, +1);
        NeighbourAt(links, FocusDirection::Left) = Link(horizontal, cur.x, cur.y, -1);
        NeighbourAt(links, FocusDirection::Right) = Link(horizontal, cur.x, cur.y, +1);
    }
    return graph;
}
