#pragma once
// Reads glTF 2.0 files (.gltf with its buffers and images beside it, or one .glb) into a
// Model: triangle meshes with positions, normals, texture coordinates and vertex colours, one
// part per primitive, the node tree with its transforms, materials from the base colour
// factor and texture, the emissive factor, the alpha mode and the unlit extension, and skins
// (joints, inverse bind matrices, per-vertex joints and weights) for bending parts on bones.
// The format's space is right-handed, the game's left-handed (both +Y up, +Z forward): X is
// mirrored on the way in, so a model's right side stays on its right.
//
// A file is refused whole, with the reason, when anything it holds cannot be drawn as it says
// (a buffer missing or too short, an accessor out of its buffer, an index past the vertices,
// a node cycle): a model half-read would show as a broken shape instead of a clear stand-in.
// Primitives that are not triangles (points, lines) are skipped. Faces wind counter-clockwise
// seen from their front, as the format says; back faces are culled, so a double-sided
// material still draws one side.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/model.h"

namespace engine::assets {

using ModelPtr = std::shared_ptr<const Model>;

// Null, with the reason in `error`, when the file cannot be used.
ModelPtr loadGltf(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace engine::assets
