#pragma once
// Streets for the traffic tests: carriageways 8 m wide between pavements 3 m wide raised
// 0.2 m (a 14 m street of two 3.5 m lanes), path nodes down the middle, and traffic cars
// placed as the spawner places them. Helpers read where a car's body and wheels are.

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "vehicle_fixture.h"

namespace kits::vehicle::test {

inline constexpr float kCarriageHalf = 4.0f;
inline constexpr float kPavementWidth = 3.0f;
inline constexpr float kKerbHeight = 0.2f;
// Lane centres lie half a lane from the middle of the street.
inline constexpr float kStreetLaneWidth = 1.75f;

class StreetTest : public VehicleTest {
  protected:
    StreetTest() {
        ground();
        manager = &world.createObject("Traffic").addComponent<TrafficManager>();
    }
    ~StreetTest() override { TrafficManager::instance.reset(); }

    // A static raised slab: pavement or a building's footprint, from the road up.
    GameObject& slab(const Vec3& centre, const Vec3& size, const char* name = "Pavement") {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(centre + Vec3(0, 0.5f * size.y, 0));
        o.addComponent<physics::BoxCollider>().setSize(size);
        return o;
    }
    // Pavements along a straight street on z, from z0 to z1.
    void straightStreet(float z0, float z1) {
        const float len = z1 - z0, mid = 0.5f * (z0 + z1);
        for (float side : {-1.0f, 1.0f})
            slab({side * (kCarriageHalf + 0.5f * kPavementWidth), 0, mid},
                 {kPavementWidth, kKerbHeight, len});
    }
    // Pavements inside and outside a rectangular ring street whose middle line runs round
    // |x| = halfX, |z| = halfZ.
    void ringStreet(float halfX, float halfZ) {
        slab({0, 0, 0}, {2 * (halfX - kCarriageHalf), kKerbHeight, 2 * (halfZ - kCarriageHalf)},
             "Block");
        const float ox = halfX + kCarriageHalf + 0.5f * kPavementWidth;
        const float oz = halfZ + kCarriageHalf + 0.5f * kPavementWidth;
        const float wx = 2 * (halfX + kCarriageHalf + kPavementWidth);
        const float wz = 2 * (halfZ + kCarriageHalf);
        slab({0, 0, oz}, {wx, kKerbHeight, kPavementWidth});
        slab({0, 0, -oz}, {wx, kKerbHeight, kPavementWidth});
        slab({ox, 0, 0}, {kPavementWidth, kKerbHeight, wz});
        slab({-ox, 0, 0}, {kPavementWidth, kKerbHeight, wz});
    }

    static std::vector<Vec3> rectangle(float halfX, float halfZ, float spacing) {
        const Vec3 corners[4] = {
            {halfX, 0, halfZ}, {-halfX, 0, halfZ}, {-halfX, 0, -halfZ}, {halfX, 0, -halfZ}};
        std::vector<Vec3> pts;
        for (int c = 0; c < 4; ++c) {
            const Vec3 a = corners[c], b = corners[(c + 1) % 4];
            const int steps =
                std::max(1, static_cast<int>(std::lround(glm::distance(a, b) / spacing)));
            for (int k = 0; k < steps; ++k)
                pts.push_back(glm::mix(a, b, static_cast<float>(k) / steps));
        }
        return pts;
    }

    // A traffic car at node `n` as the spawner leaves it: in its lane, facing its travel or
    // (as two-way cars are placed) against it.
    GameObject& trafficCarAt(PathNode& n, int side, const char* direction, bool facingTravel,
                             VehicleBuild build = VehicleBuild{.despawner = false}) {
        const bool forward = !n.twoWay() || std::string(direction) == AIVehicle::kNextPoint;
        PathNode* next = forward ? n.next.get() : n.previous.get();
        const Vec3 at = n.position() + AIVehicle::laneOffset(n, *next, side);
        GameObject& c = car(at + Vec3(0, 1.0f, 0), build);
        const Vec3 travel = glm::normalize(next->position() - n.position());
        c.transform().setRotation(lookRotation(facingTravel ? travel : -travel));
        auto* ai = c.getComponent<AIVehicle>();
        ai->laneSide = side;
        ai->direction = direction;
        ai->currentNode = Ref<PathNode>(n);
        ai->nextNode = Ref<PathNode>(next);
        return c;
    }

  public:
    // The four corners of a car's body seen from above (x, z).
    static std::array<Vec2, 4> footprint(const GameObject& c, float shrink = 0) {
        const auto* box = c.getComponent<physics::BoxCollider>();
        const Vec3 half = 0.5f * box->size() - Vec3(shrink);
        const Transform& t = c.transform();
        std::array<Vec2, 4> out{};
        int k = 0;
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                const Vec3 p = t.transformPoint(box->centre() + Vec3(sx * half.x, 0, sz * half.z));
                out[static_cast<std::size_t>(k++)] = {p.x, p.z};
            }
        return out;
    }
    // The two footprints overlap (separating axes of both rectangles).
    static bool overlap(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b) {
        for (const auto* poly : {&a, &b}) {
            // Corners come as (-,-), (-,+), (+,-), (+,+): edges along both axes.
            const Vec2 axes[2] = {(*poly)[1] - (*poly)[0], (*poly)[2] - (*poly)[0]};
            for (const Vec2& ax : axes) {
                float alo = 1e9f, ahi = -1e9f, blo = 1e9f, bhi = -1e9f;
                for (const Vec2& p : a) {
                    alo = std::min(alo, glm::dot(p, ax));
                    ahi = std::max(ahi, glm::dot(p, ax));
                }
                for (const Vec2& p : b) {
                    blo = std::min(blo, glm::dot(p, ax));
                    bhi = std::max(bhi, glm::dot(p, ax));
                }
                if (ahi < blo || bhi < alo) return false;
            }
        }
        return true;
    }
    // Highest point a wheel stands on: above 0 it has climbed onto a kerb.
    static float highestWheelContact(const GameObject& c) {
        const auto* rv = c.getComponent<physics::RaycastVehicle>();
        float top = -1e9f;
        for (int i = 0; i < rv->wheelCount(); ++i)
            if (const physics::WheelState w = rv->wheel(i); w.inContact)
                top = std::max(top, w.contactPoint.y);
        return top;
    }

  protected:
    TrafficManager* manager = nullptr;
};

}  // namespace kits::vehicle::test
