/*
 * Makes boxes as children of `p.parent`, all drawn with one shared unit mesh and sized by their
 * scale. One helper creates and places the object; the other functions add a collider, a renderer
 * or both. Large slabs become a grid of smaller solid boxes.
 */
#include "scenes/city/city_pieces.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"

namespace scenes::city {

using namespace engine;

namespace {
// The size goes in as local scale, so it holds only while the parent itself is unscaled.
GameObject& placed(Pieces& p, const std::string& name, const Vec3& centre, const Vec3& size,
                   float yaw) {
    GameObject& o = p.world.createObject(name, &p.parent.transform());
    o.transform().setPosition(centre);
    if (yaw != 0) o.transform().setEulerAngles({0, yaw, 0});
    o.transform().setLocalScale(size);
    return o;
}
}  // namespace

GameObject& solidBox(Pieces& p, const std::string& name, const Vec3& centre, const Vec3& size,
                     const render::MaterialPtr& material, int layer, float yaw) {
    GameObject& o = placed(p, name, centre, size, yaw);
    o.setLayer(layer);
    o.addComponent<physics::BoxCollider>();
    o.addComponent<render::MeshRenderer>(p.unitBox, material);
    return o;
}

void tiledBox(Pieces& p, const std::string& name, const Vec3& centre, const Vec3& size,
              const render::MaterialPtr& material, int layer, float tile) {
    // Rounding up keeps each tile within the limit: 130 m at 60 gives 3 tiles of 43.3 m. At least
    // one tile avoids dividing by zero for a flat size. Height is not cut.
    const int nx = std::max(1, static_cast<int>(std::ceil(size.x / tile)));
    const int nz = std::max(1, static_cast<int>(std::ceil(size.z / tile)));
    const Vec3 piece(size.x / static_cast<float>(nx), size.y, size.z / static_cast<float>(nz));
    // Centre of the corner tile. For the 130 m example it lies (130 - 43.3) / 2 = 43.3 m back, so
    // the tiles centre on -43.3, 0 and 43.3.
    const Vec3 first = centre - Vec3(size.x - piece.x, 0, size.z - piece.z) * 0.5f;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j)
            solidBox(
                p, name,
                first + Vec3(piece.x * static_cast<float>(i), 0, piece.z * static_cast<float>(j)),
                piece, material, layer);
}

GameObject& paintBox(Pieces& p, const std::string& name, const Vec3& centre, const Vec3& size,
                     const render::MaterialPtr& material, float yaw) {
    GameObject& o = placed(p, name, centre, size, yaw);
    o.addComponent<render::MeshRenderer>(p.unitBox, material);
    return o;
}

GameObject& invisibleBox(Pieces& p, const std::string& name, const Vec3& centre, const Vec3& size,
                         int layer) {
    GameObject& o = placed(p, name, centre, size, 0);
    o.setLayer(layer);
    o.addComponent<physics::BoxCollider>();
    return o;
}

}  // namespace scenes::city
