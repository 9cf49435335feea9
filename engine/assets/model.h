#pragma once
// A model read from an asset file: a tree of named nodes, each with its transform relative to
// its parent and the parts it draws (a mesh with a material each). Meshes and materials are
// the renderer's own types, so a spawned model batches like any procedural shape.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine::assets {

struct ModelPart {
    render::MeshPtr mesh;
    render::MaterialPtr material;
};

struct ModelNode {
    std::string name;
    int parent = -1;  // index into Model::nodes; -1 for a root
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    std::vector<ModelPart> parts;
};

struct Model {
    std::string name;
    // Parents always come before their children.
    std::vector<ModelNode> nodes;
    // True for the stand-in of a file that could not be read.
    bool placeholder = false;

    // The first node of that name, or -1.
    int findNode(std::string_view nodeName) const;
    // The node's transform relative to the model's origin.
    Mat4 nodeMatrix(int node) const;
    // Around every part, in the model's space.
    render::Bounds bounds() const;
    // Around one node's own parts, in that node's space.
    render::Bounds nodeBounds(int node) const;
};

}  // namespace engine::assets
