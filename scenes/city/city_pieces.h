#pragma once
// The boxes the city is made of, shared by the builders of its parts.

#include <string>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace scenes::city {

struct Pieces {
    engine::World& world;
    engine::GameObject& parent;
    engine::render::MeshPtr unitBox = engine::render::Mesh::box({1, 1, 1});
};

// A static box collider with a renderer, centred at `centre`.
engine::GameObject& solidBox(Pieces& p, const std::string& name, const engine::Vec3& centre,
                             const engine::Vec3& size, const engine::render::MaterialPtr& material,
                             int layer, float yaw = 0);
// The same box cut into tiles at most `tile` metres a side: rays against one collider hundreds
// of metres wide come back centimetres off, enough to unsettle the hero's footing.
void tiledBox(Pieces& p, const std::string& name, const engine::Vec3& centre,
              const engine::Vec3& size, const engine::render::MaterialPtr& material, int layer,
              float tile = 60);
// A box that is only drawn (paint, stripes): nothing collides with it.
engine::GameObject& paintBox(Pieces& p, const std::string& name, const engine::Vec3& centre,
                             const engine::Vec3& size, const engine::render::MaterialPtr& material,
                             float yaw = 0);
// A static collider that is never drawn (walls round the playable area).
engine::GameObject& invisibleBox(Pieces& p, const std::string& name, const engine::Vec3& centre,
                                 const engine::Vec3& size, int layer);

}  // namespace scenes::city
