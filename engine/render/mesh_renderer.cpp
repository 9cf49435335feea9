/*
 * Holds one object's mesh and material, and lists the component in the world's RenderScene only
 * between onEnable() and onDisable().
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/world.h"
#include "engine/render/render_scene.h"

namespace engine::render {

MeshRenderer::MeshRenderer(MeshPtr mesh, MaterialPtr material)
    : mMesh(std::move(mesh)), mMaterial(std::move(material)) {}

void MeshRenderer::setMaterial(MaterialPtr material) {
    mMaterial = std::move(material);
    // The new material counts as shared again, so the next material() call copies it before
    // handing it out.
    mOwnMaterial = false;
}

Material& MeshRenderer::material() {
    if (!mMaterial) {
        mMaterial = std::make_shared<Material>();
        mOwnMaterial = true;
    } else if (!mOwnMaterial) {
        mMaterial = std::make_shared<Material>(*mMaterial);
        mOwnMaterial = true;
    }
    return *mMaterial;
}

Bounds MeshRenderer::worldBounds() const {
    // Without a mesh the box is a single point at the object's position.
    if (!mMesh) return {transform().position(), transform().position()};
    return mMesh->bounds().transformed(transform().localToWorldMatrix());
}

void MeshRenderer::onEnable() {
    world().ensureSystem<RenderScene>().add(*this);
}

void MeshRenderer::onDisable() {
    if (auto* scene = world().system<RenderScene>()) scene->remove(*this);
}

}  // namespace engine::render
