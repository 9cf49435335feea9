/*
 * Spawns prop models with box colliders and spreads them round the four sides of each block.
 * Single props and the street rows go through the same `place` helper, which also corrects the
 * height when a placeholder box stands in for a model. Along a kerb the spacing is stretched to
 * fit the side, so both ends get a prop.
 */
#include "scenes/city/street_props.h"

#include <cmath>

#include "engine/assets/asset_cache.h"
#include "engine/assets/model_spawn.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "scenes/data_files.h"

namespace scenes {

using namespace engine;

namespace {

// What sets one kind of prop apart. The collider can be much slimmer than the model: a tree 3.2 m
// wide blocks only 0.4 m, leaving room to walk under its crown.
struct PropKind {
    const char* file;
    Vec3 expectedSize;  // the placeholder's, should the file be missing
    Vec3 solidSize;     // the collider, standing on the origin
};

const PropKind kLamp{"street_lamp.glb", {0.4f, 5.3f, 0.4f}, {0.25f, 5.2f, 0.25f}};
const PropKind kTree{"tree.glb", {3.2f, 5.4f, 3.2f}, {0.4f, 2.6f, 0.4f}};
const PropKind kBench{"bench.glb", {1.6f, 0.9f, 0.5f}, {1.6f, 0.5f, 0.45f}};

void place(World& world, Transform* parent, const PropKind& kind, const Vec3& at, float yaw) {
    const auto file = dataRoot() / "assets" / "props" / kind.file;
    const assets::ModelPtr model =
        assets::AssetCache::shared().model(file, kind.expectedSize, world.log());
    GameObject& prop = assets::spawnModel(world, *model, parent);
    prop.transform().setPosition(at);
    prop.transform().setEulerAngles({0, yaw, 0});
    // The placeholder box is centred on its origin; lift it to stand on the pavement.
    if (model->placeholder)
        prop.transform().setPosition(at + Vec3(0, kind.expectedSize.y * 0.5f, 0));
    auto& solid = prop.addComponent<physics::BoxCollider>();
    solid.setSize(kind.solidSize);
    // The centre is relative to the prop's origin, so a placeholder's lift is taken off again. For
    // a tree, 1.3 - 2.7 = -1.4 from an origin raised by 2.7 puts the centre 1.3 above the pavement
    // and the base on it.
    solid.setCentre(
        {0, kind.solidSize.y * 0.5f - (model->placeholder ? kind.expectedSize.y * 0.5f : 0), 0});
}

}  // namespace

void placeProp(World& world, Transform* parent, Prop prop, const Vec3& at, float yaw) {
    place(world, parent, prop == Prop::Lamp ? kLamp : prop == Prop::Tree ? kTree : kBench, at, yaw);
}

int placeStreetProps(World& world, const CityLayout& l, Transform* parent, const StreetProps& p) {
    int placed = 0;
    const float half = l.blockSize * 0.5f;
    const float top = l.pavementHeight;
    const float along = half - l.pavementWidth;  // keep clear of the corners' crossings
    // This counts gaps, not props. With `along` at 26 and 16 m spacing, 52 / 16 rounds down to 3
    // gaps of 17.3 m, holding 4 props. The minimum of one keeps the divisions below from dividing
    // by zero on short sides.
    const int lamps = std::max(1, static_cast<int>(std::floor(2 * along / p.lampSpacing)));
    for (int i = 0; i < l.blocksX; ++i)
        for (int j = 0; j < l.blocksZ; ++j) {
            const Vec3 c = l.blockCentre(i, j);
            // Each side: outward is the direction to the street, sideways runs along the kerb.
            for (int side = 0; side < 4; ++side) {
                const float yaw = 90.0f * static_cast<float>(side);
                const Vec3 out = fromEulerDegrees({0, yaw, 0}) * axis::forward;
                const Vec3 sideways = fromEulerDegrees({0, yaw, 0}) * axis::right;
                const Vec3 kerb = c + out * (half - p.kerbOffset) + Vec3(0, top, 0);
                for (int k = 0; k <= lamps; ++k) {
                    const float s = -along + 2 * along * static_cast<float>(k) / lamps;
                    // Lamps and trees take turns along the kerb.
                    place(world, parent, k % 2 == 0 ? kLamp : kTree, kerb + sideways * s, yaw);
                    ++placed;
                }
                // Set half a metre out from the pavement's inner edge, away from the kerb row, and
                // half a gap to one side of the middle.
                const Vec3 bench = c + out * (half - l.pavementWidth + 0.5f) + Vec3(0, top, 0) +
                                   sideways * (along / lamps);
                place(world, parent, kBench, bench, yaw);
                ++placed;
            }
        }
    // Each side adds its gaps plus two: 3 gaps make 4 kerb props and a bench, so 20 props a block.
    return placed;
}

}  // namespace scenes
