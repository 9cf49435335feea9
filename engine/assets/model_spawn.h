#pragma once
// Puts a model into the world: one object per node under a root object, with the node's
// transform and a MeshRenderer per part (extra parts of a node go on child objects, since an
// object draws one mesh). Node names become object names, so callers find pieces by path
// ("Body", "Wheel_FL") and move them, as the vehicle looks do with the wheels.

#include "engine/assets/model.h"

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace engine::assets {

GameObject& spawnModel(World& world, const Model& model, Transform* parent = nullptr);
// One node and what hangs below it under `parent`, keeping the node's rotation and scale but
// not its place: a wheel put where the physics says, its hub cap still facing out.
GameObject& spawnNode(World& world, const Model& model, int node, Transform* parent);

}  // namespace engine::assets
