/*
 * Turns a model's node list into a hierarchy of world objects. Both entry points go through
 * spawnTree, which makes the starting node and then its descendants in one forward pass. That pass
 * relies on parents coming before their children in the list.
 */
#include "engine/assets/model_spawn.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace engine::assets {

namespace {

GameObject& makeNode(World& world, const ModelNode& n, Transform* parent, bool withPlace) {
    GameObject& o = world.createObject(n.name, parent);
    if (withPlace) o.transform().setLocalPosition(n.position);
    o.transform().setLocalRotation(n.rotation);
    o.transform().setLocalScale(n.scale);
    for (std::size_t p = 0; p < n.parts.size(); ++p) {
        const ModelPart& part = n.parts[p];
        // The first part sits on the node's own object; the second part of "Body" goes on a child
        // "Body#1", so it moves with the node.
        GameObject& holder =
            p == 0 ? o : world.createObject(fmt::format("{}#{}", n.name, p), &o.transform());
        holder.addComponent<render::MeshRenderer>(part.mesh, part.material);
    }
    return o;
}

// Spawns `node` and its descendants (which follow it in the list).
GameObject& spawnTree(World& world, const Model& model, int node, Transform* parent,
                      bool withPlace) {
    std::vector<Transform*> made(model.nodes.size(), nullptr);
    GameObject& top =
        makeNode(world, model.nodes[static_cast<std::size_t>(node)], parent, withPlace);
    made[static_cast<std::size_t>(node)] = &top.transform();
    // A null entry in `made` marks a node outside the subtree. With parents -1, 0, 0, 1, starting
    // at node 1 makes nodes 1 and 3 and skips 2.
    for (std::size_t i = static_cast<std::size_t>(node) + 1; i < model.nodes.size(); ++i) {
        const int p = model.nodes[i].parent;
        if (p < 0 || !made[static_cast<std::size_t>(p)]) continue;
        made[i] =
            &makeNode(world, model.nodes[i], made[static_cast<std::size_t>(p)], true).transform();
    }
    return top;
}

}  // namespace

GameObject& spawnModel(World& world, const Model& model, Transform* parent) {
    GameObject& root = world.createObject(model.name, parent);
    for (std::size_t i = 0; i < model.nodes.size(); ++i)
        if (model.nodes[i].parent < 0)
            spawnTree(world, model, static_cast<int>(i), &root.transform(), true);
    return root;
}

// `node` must be a valid index, so check findNode's -1 first. Only the top node drops its
// position; descendants keep theirs.
GameObject& spawnNode(World& world, const Model& model, int node, Transform* parent) {
    return spawnTree(world, model, node, parent, false);
}

}  // namespace engine::assets
