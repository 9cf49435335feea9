/*
 * Builds a two-box gauge under a frame that copies the main camera's rotation after movement each
 * frame. The caller gets the inner bar, an empty pivot object, and shows health by scaling it in
 * x; the frame and the dark backing are outside that scale and keep their size.
 */
#include "scenes/characters/health_bar.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace scenes::characters {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;
namespace render = engine::render;

namespace {
constexpr float kWidth = 0.9f;
constexpr float kHeight = 0.1f;
constexpr float kBorder = 0.025f;
}  // namespace

// Without a camera system or a main camera the frame keeps the rotation it last had.
void FaceCamera::onAfterMovement() {
    auto* cameras = world().system<render::Cameras>();
    const render::Camera* camera = cameras ? cameras->main() : nullptr;
    // Parallel to the screen, so the gauge reads the same wherever the fighter stands.
    if (camera) transform().setRotation(camera->transform().rotation());
}

GameObject& buildHealthBar(engine::World& world, GameObject& owner, float height,
                           const Vec4& fill) {
    GameObject& frame = world.createObject("HealthBarFrame", &owner.transform());
    frame.transform().setLocalPosition(Vec3(0, height, 0));
    frame.addComponent<FaceCamera>();

    auto back = render::Material::coloured(Vec4(0.08f, 0.08f, 0.08f, 1));
    // Unlit, so the gauge keeps its colours in shadow and at night.
    back->unlit = true;
    GameObject& backing = world.createObject("Back", &frame.transform());
    // Set back so that the backing's near face, at 0.005, lies behind the fill's at -0.006 and the
    // two do not flicker.
    backing.transform().setLocalPosition(Vec3(0, 0, 0.01f));
    backing.addComponent<render::MeshRenderer>(
        render::Mesh::box(Vec3(kWidth + 2 * kBorder, kHeight + 2 * kBorder, 0.01f)), back);

    GameObject& bar = world.createObject("HealthBar", &frame.transform());
    bar.transform().setLocalPosition(Vec3(-kWidth / 2, 0, 0));
    auto colour = render::Material::coloured(fill);
    colour->unlit = true;
    GameObject& gauge = world.createObject("Fill", &bar.transform());
    // Shifted by half a width to put the fill's left end on the pivot. At an x scale of 0.5 the
    // fill covers -0.45 to 0 of the frame instead of shrinking about its middle.
    gauge.transform().setLocalPosition(Vec3(kWidth / 2, 0, 0));
    gauge.addComponent<render::MeshRenderer>(render::Mesh::box(Vec3(kWidth, kHeight, 0.012f)),
                                             colour);
    return bar;
}

}  // namespace scenes::characters
