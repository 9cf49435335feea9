/*
 * Turns the street grid into closed rectangles, lays linked traffic nodes along such loops and
 * lists the streets with their driving direction. `streetLoops` has to run before `streetLines`,
 * which matches each street against the loops' sides and reads the one-way picks made there.
 * `layLoop` needs only corners, so the river's boat path uses it too.
 */
#include "scenes/city/street_network.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/sphere_collider.h"
#include "kits/vehicle/path_node.h"

namespace scenes::city {

using namespace engine;
using kits::vehicle::PathNode;

namespace {

// Pairs 0+1, 2+3, ... of `count` lines; an odd last line pairs with the one before it.
std::vector<std::pair<int, int>> pairs(int count) {
    std::vector<std::pair<int, int>> out;
    for (int a = 0; a + 1 < count; a += 2)
        out.emplace_back(a, a + 1);
    if (count % 2 == 1 && count > 1) out.emplace_back(count - 2, count - 1);
    return out;
}

// The segment a-b lies on the loop's side c-d (both axis-aligned).
bool onSide(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    // Tolerance for rounding in the corner positions. Only x and z are compared, so a difference
    // in height does not prevent a match.
    constexpr float eps = 0.01f;
    auto within = [](float v, float lo, float hi) {
        return v >= std::min(lo, hi) - eps && v <= std::max(lo, hi) + eps;
    };
    // Both ends must lie on the side's line and within its span. A street that merely touches or
    // crosses the side has one end off the line and fails.
    if (std::abs(c.z - d.z) < eps && std::abs(a.z - c.z) < eps && std::abs(b.z - c.z) < eps)
        return within(a.x, c.x, d.x) && within(b.x, c.x, d.x);
    if (std::abs(c.x - d.x) < eps && std::abs(a.x - c.x) < eps && std::abs(b.x - c.x) < eps)
        return within(a.z, c.z, d.z) && within(b.z, c.z, d.z);
    return false;
}

}  // namespace

std::vector<StreetLoop> streetLoops(const CityLayout& l, Random& random) {
    std::vector<StreetLoop> loops;
    const Vec3 lift(0, 0.5f, 0);  // nodes float over the road so a ray down finds it
    // There is one more street line than there are blocks, as streets run along both outer edges.
    for (auto [a, b] : pairs(l.blocksZ + 1)) {
        StreetLoop loop;
        loop.name = "path_rows_" + std::to_string(a) + "_" + std::to_string(b);
        loop.corners = {l.crossing(0, a) + lift, l.crossing(l.blocksX, a) + lift,
                        l.crossing(l.blocksX, b) + lift, l.crossing(0, b) + lift};
        loops.push_back(std::move(loop));
    }
    for (auto [a, b] : pairs(l.blocksX + 1)) {
        StreetLoop loop;
        loop.name = "path_columns_" + std::to_string(a) + "_" + std::to_string(b);
        loop.corners = {l.crossing(a, 0) + lift, l.crossing(b, 0) + lift,
                        l.crossing(b, l.blocksZ) + lift, l.crossing(a, l.blocksZ) + lift};
        loops.push_back(std::move(loop));
    }
    // One-way loops drawn without repeats; the rest stay two-way.
    std::vector<std::size_t> order(loops.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Shuffles the indices from the back, then the first few are taken, so no loop is picked
    // twice. The draw has to stay below i: on the first pass order[i] would be past the end.
    for (std::size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1],
                  order[static_cast<std::size_t>(random.range(0, static_cast<int>(i)))]);
    const std::size_t oneWay = std::min(order.size(), static_cast<std::size_t>(l.oneWayLoops));
    for (std::size_t i = 0; i < oneWay; ++i)
        loops[order[i]].oneWay = true;
    return loops;
}

PathNode* layLoop(World& world, Transform& parent, const std::vector<Vec3>& corners, float spacing,
                  float laneWidth, bool oneWay, int& laid) {
    if (corners.size() < 2) return nullptr;
    std::vector<PathNode*> nodes;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const Vec3& from = corners[k];
        const Vec3& to = corners[(k + 1) % corners.size()];
        const float length = glm::length(to - from);
        // The small subtraction absorbs float error: a 60 m side at 20 m spacing stays at 3 steps
        // even if the division comes out a hair above 3. Two equal corners still give one step.
        const int steps = std::max(1, static_cast<int>(std::ceil(length / spacing - 1e-3f)));
        // Stops short of `to`, which the next side lays as its own first node; otherwise every
        // corner would get two nodes.
        for (int s = 0; s < steps; ++s) {
            GameObject& o = world.createObject("node" + std::to_string(nodes.size()), &parent);
            o.transform().setPosition(from + (to - from) * (static_cast<float>(s) / steps));
            o.setLayer(city_layer::PathNode);
            auto& sphere = o.addComponent<physics::SphereCollider>();
            sphere.setRadius(0.5f);
            sphere.setTrigger(true);
            auto& node = o.addComponent<PathNode>();
            node.laneWidth = laneWidth;
            node.mode = oneWay ? PathNode::kOneWay : PathNode::kTwoWay;
            nodes.push_back(&node);
        }
    }
    // Linking waits until all nodes exist, because the last one links back to the first.
    for (std::size_t k = 0; k < nodes.size(); ++k)
        PathNode::link(*nodes[k], *nodes[(k + 1) % nodes.size()]);
    // Added to the caller's count rather than assigned, so one counter can run over several loops.
    laid += static_cast<int>(nodes.size());
    return nodes.front();
}

std::vector<StreetLine> streetLines(const CityLayout& l, const std::vector<StreetLoop>& loops) {
    std::vector<StreetLine> lines;
    auto add = [&](const Vec3& a, const Vec3& b) {
        const Vec3 lift(0, 0.5f, 0);
        bool twoWay = false;
        bool oneWay = false;
        bool reversed = false;  // the one-way traffic runs from b to a
        for (const StreetLoop& loop : loops)
            for (std::size_t k = 0; k < loop.corners.size(); ++k) {
                const Vec3& c = loop.corners[k];
                const Vec3& d = loop.corners[(k + 1) % loop.corners.size()];
                if (!onSide(a + lift, b + lift, c, d)) continue;
                // A single two-way loop makes the street two-way, whatever one-way loops share it.
                if (!loop.oneWay) {
                    twoWay = true;
                } else if (!oneWay) {
                    oneWay = true;
                    // A one-way row loop runs out along its first row and back along its second,
                    // so streets on the second row point against the loop and get their ends
                    // swapped. If several one-way loops share a street, the first one found sets
                    // the direction.
                    reversed = glm::dot(d - c, b - a) < 0;
                }
            }
        // A street no loop drives (none in a full grid) counts as two-way.
        if (twoWay || !oneWay)
            lines.push_back({a, b, l.streetWidth, true});
        else
            lines.push_back({reversed ? b : a, reversed ? a : b, l.streetWidth, false});
    };
    // Rows come first, then columns. A grid of 4 by 3 blocks gives 4 * 4 = 16 row streets and 5 *
    // 3 = 15 column streets.
    for (int j = 0; j <= l.blocksZ; ++j)
        for (int i = 0; i < l.blocksX; ++i)
            add(l.crossing(i, j), l.crossing(i + 1, j));
    for (int i = 0; i <= l.blocksX; ++i)
        for (int j = 0; j < l.blocksZ; ++j)
            add(l.crossing(i, j), l.crossing(i, j + 1));
    return lines;
}

}  // namespace scenes::city
