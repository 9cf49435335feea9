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

// Per vertex of a skinned part: up to four joints (indices into its skin's joint list) and
// their weights, summing to 1.
struct SkinWeights {
    std::vector<glm::u16vec4> joints;
    std::vector<Vec4> weights;
};

struct ModelPart {
    render::MeshPtr mesh;
    render::MaterialPtr material;
    std::shared_ptr<const SkinWeights> skinWeights;  // null: not skinned
    std::string materialName;                        // as the file names it
};

// The bones a skinned part bends with: model nodes, each with the inverse of its bind-pose
// transform (model space to the joint's space).
struct ModelSkin {
    std::vector<int> joints;  // indices into Model::nodes
    std::vector<Mat4> inverseBind;
};

struct ModelNode {
    std::string name;
    int parent = -1;  // index into Model::nodes; -1 for a root
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    std::vector<ModelPart> parts;
    int skin = -1;  // index into Model::skins for its skinned parts
};

struct Model {
    std::string name;
    // Parents always come before their children.
    std::vector<ModelNode> nodes;
    std::vector<ModelSkin> skins;
    // True for the stand-in of a file that could not be read.
    bool placeholder = false;

    // The first node of that name, or -1.
    int findNode(std::string_view nodeName) const;
    // The node's transform relative to the model's origin.
    Mat4 nodeMatrix(int node) const;
    // The matrices that bend skin `skin` as the nodes now stand: joint j's model transform
    // times its inverse bind matrix. Empty for a skin that does not exist.
    std::vector<Mat4> jointMatrices(int skin) const;
    // Around every part, in the model's space.
    render::Bounds bounds() const;
    // Around one node's own parts, in that node's space.
    render::Bounds nodeBounds(int node) const;
};

// The part's vertices bent by `jointMatrices` (from Model::jointMatrices), in model space:
// each vertex is the weighted blend of where its joints carry it, normals alike.
std::vector<render::Vertex> skinVertices(const render::Mesh& mesh, const SkinWeights& weights,
                                         const std::vector<Mat4>& jointMatrices);

}  // namespace engine::assets
