/*
 * Enters a light in the world's RenderScene while it is enabled and takes it out when disabled.
 */
#include "engine/render/light.h"

#include "engine/core/world.h"
#include "engine/render/render_scene.h"

namespace engine::render {

Vec3 Light::direction() const {
    return glm::normalize(transform().forward());
}

void Light::onEnable() {
    world().ensureSystem<RenderScene>().add(*this);
}

void Light::onDisable() {
    // A light going away must not create a scene just to leave it.
    if (auto* scene = world().system<RenderScene>()) scene->remove(*this);
}

}  // namespace engine::render
