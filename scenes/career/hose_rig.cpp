#include "scenes/career/hose_rig.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/flow/career_game_play_manager.h"
#include "game/flow/game_controller.h"
#include "game/state/layers.h"
#include "game/world/hose.h"
#include "game/world/water_hose_particles.h"

namespace scenes {

using namespace engine;
namespace layers = game::layers;

namespace {

// Water stops on everything solid but the hero himself; mission volumes let it through.
constexpr int kWaterHits = ~(layers::bit(layers::Player) | layers::bit(layers::Trigger) |
                             layers::bit(layers::IgnoreRaycast) | layers::bit(layers::UI));
// Upward tilt of the jet: at full power it carries about 12 m and still falls onto a fire.
constexpr float kTiltDegrees = 7;

fx::ParticleSystem& water(GameObject& nozzle, const char* name, float size, float rate,
                          const Vec4& start, const Vec4& end, bool reportsHits) {
    GameObject& o = nozzle.world().createObject(name, &nozzle.transform());
    auto& jet = o.addComponent<fx::ParticleSystem>();
    jet.setStartSize(size);
    jet.setStartLifetime(1.3f);
    jet.setEmissionRate(rate);
    jet.setEmissionEnabled(false);
    jet.setConeAngle(2.5f);
    jet.setConeRadius(0.04f);
    jet.setGravityModifier(1);
    jet.setStartColour(start);
    jet.setEndColour(end);
    jet.setMaxParticles(static_cast<std::size_t>(rate * 1.3f) + 16);
    jet.collision().layerMask = kWaterHits;
    jet.collision().sendCollisionMessages = reportsHits;
    return jet;
}

// The nozzle in the hero's hands, or null without a hero.
GameObject* buildNozzle(World& world, GameObject* hero) {
    if (!hero) {
        world.log().warn("Hose: no hero to carry it; the fire levels have no water");
        return nullptr;
    }
    GameObject& nozzle = world.createObject("waterParticles", &hero->transform());
    nozzle.setLayer(layers::Player);
    nozzle.transform().setLocalPosition(Vec3(0.3f, 1.25f, 0.55f));
    nozzle.transform().setLocalRotation(fromEulerDegrees(Vec3(-kTiltDegrees, 0, 0)));
    static const auto brass = render::Material::coloured(Vec4(0.8f, 0.6f, 0.2f, 1));
    static const auto rubber = render::Material::coloured(Vec4(0.55f, 0.08f, 0.06f, 1));
    GameObject& tip = world.createObject("nozzleTip", &nozzle.transform());
    tip.transform().setLocalPosition(Vec3(0, 0, -0.1f));
    tip.addComponent<render::MeshRenderer>(render::Mesh::box(Vec3(0.09f, 0.09f, 0.3f)), brass);
    GameObject& hoseBody = world.createObject("hose", &nozzle.transform());
    hoseBody.transform().setLocalPosition(Vec3(0, -0.35f, -0.3f));
    hoseBody.addComponent<render::MeshRenderer>(render::Mesh::box(Vec3(0.07f, 0.7f, 0.07f)),
                                                rubber);

    // The working jet: few, heavy drops, each one a hit on what it meets. It is not drawn:
    // the spray beside it is the water a player sees.
    auto& jet = water(nozzle, "jet", 0.2f, 8, {0.6f, 0.8f, 1, 0.9f}, {0.8f, 0.9f, 1, 0.3f}, true);
    jet.setRendered(false);
    audio::AudioSourceSettings hiss;
    hiss.clip = world.ensureSystem<audio::AudioSystem>().clips().get("hiss");
    hiss.volume = 0.7f;
    jet.gameObject().addComponent<audio::AudioSource>(hiss);
    jet.gameObject().addComponent<game::world::WaterHoseParticles>();
    // The stream a player sees: drops close enough to run together.
    auto& spray =
        water(nozzle, "spray", 0.3f, 220, {0.62f, 0.8f, 1, 0.8f}, {0.85f, 0.93f, 1, 0.25f}, false);
    spray.setConeAngle(1.5f);

    auto& hose = nozzle.addComponent<game::world::Hose>();
    hose.hoseWaterSystems = {jet, spray};
    hose.systemRenderer = spray;
    nozzle.setActive(false);
    return &nozzle;
}

}  // namespace

void buildHoseRig(World& world, game::flow::CareerGamePlayManager& m) {
    if (GameObject* nozzle = buildNozzle(world, m.player.get())) m.waterParticles = *nozzle;
}

void buildHoseRig(World& world, game::flow::Game_Controller& m) {
    if (GameObject* nozzle = buildNozzle(world, m.player.get())) m.waterParticles = *nozzle;
}

}  // namespace scenes
