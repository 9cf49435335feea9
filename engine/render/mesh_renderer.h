#pragma once
// The MeshRenderer component: draws a mesh with a material at its object's transform. While
// enabled and active it is listed in the world's RenderScene, which culls it against each
// camera by its world bounds. Renderers sharing a mesh and a material draw in one call.

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine::render {

class MeshRenderer : public Component {
  public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material);

    const MeshPtr& mesh() const { return mMesh; }
    void setMesh(MeshPtr mesh) { mMesh = std::move(mesh); }

    // The material as shared with other renderers.
    const MaterialPtr& sharedMaterial() const { return mMaterial; }
    void setMaterial(MaterialPtr material);
    // This renderer's own material: a copy is made the first time if it is shared, so a
    // change here (a highlight, a fade) touches no other renderer.
    Material& material();

    // The mesh's bounds where the object stands now.
    Bounds worldBounds() const;

    void onEnable() override;
    void onDisable() override;

  private:
    MeshPtr mMesh;
    MaterialPtr mMaterial;
    bool mOwnMaterial = false;
};

}  // namespace engine::render
