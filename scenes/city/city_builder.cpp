#include "scenes/city/city_builder.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"
#include "game/state/layers.h"
#include "scenes/city/street_props.h"
#include "scenes/data_files.h"

namespace scenes {

using namespace engine;

Vec3 CityLayout::blockCentre(int i, int j) const {
    const float x0 = origin.x - span() * 0.5f + streetWidth + blockSize * 0.5f;
    const float z0 = origin.z - depth() * 0.5f + streetWidth + blockSize * 0.5f;
    return {x0 + static_cast<float>(i) * (blockSize + streetWidth), origin.y,
            z0 + static_cast<float>(j) * (blockSize + streetWidth)};
}

Vec3 CityLayout::crossing(int i, int j) const {
    const float x0 = origin.x - span() * 0.5f + streetWidth * 0.5f;
    const float z0 = origin.z - depth() * 0.5f + streetWidth * 0.5f;
    return {x0 + static_cast<float>(i) * (blockSize + streetWidth), origin.y,
            z0 + static_cast<float>(j) * (blockSize + streetWidth)};
}

namespace {
// A value from the data kept within lo..hi; one line when it had to be moved.
template <class T>
T bounded(const nlohmann::json& data, const char* pointer, T fallback, T lo, T hi, Log& log,
          const char* file) {
    const T v = dataValue(data, pointer, fallback, log, file);
    if (v >= lo && v <= hi) return v;
    const T kept = std::clamp(v, lo, hi);
    log.warn("Data {} entry {}: {} is outside {}..{}; using {}", file, pointer, v, lo, hi, kept);
    return kept;
}
}  // namespace

CityLayout cityLayoutFrom(const nlohmann::json& data, Log& log, const char* file) {
    CityLayout l;
    // Bounds keep the load short and the city inside the range floats place well.
    l.blocksX = bounded(data, "/blocksX", l.blocksX, 1, kMaxBlocksPerSide, log, file);
    l.blocksZ = bounded(data, "/blocksZ", l.blocksZ, 1, kMaxBlocksPerSide, log, file);
    l.blockSize = bounded(data, "/blockSize", l.blockSize, 10.0f, 500.0f, log, file);
    l.streetWidth = bounded(data, "/streetWidth", l.streetWidth, 4.0f, 100.0f, log, file);
    l.minHeight = bounded(data, "/minHeight", l.minHeight, 3.0f, 1000.0f, log, file);
    l.maxHeight = bounded(data, "/maxHeight", l.maxHeight, l.minHeight, 1000.0f, log, file);
    l.seed = dataValue(data, "/seed", l.seed, log, file);
    return l;
}

namespace {
GameObject& solidBox(World& world, GameObject& parent, const std::string& name, const Vec3& centre,
                     const Vec3& size, const render::MeshPtr& unitBox,
                     const render::MaterialPtr& material, int layer) {
    GameObject& o = world.createObject(name, &parent.transform());
    o.transform().setPosition(centre);
    o.transform().setLocalScale(size);
    o.setLayer(layer);
    o.addComponent<physics::BoxCollider>();
    o.addComponent<render::MeshRenderer>(unitBox, material);
    return o;
}
}  // namespace

void buildCity(World& world, const CityLayout& l) {
    GameObject& city = world.createObject("city");
    // Afternoon sun from the south-west, a blue-grey sky light and haze over the far streets.
    GameObject& sun = world.createObject("sun", &city.transform());
    sun.transform().setEulerAngles({50, 35, 0});
    sun.addComponent<render::Light>(Vec3(1.0f, 0.95f, 0.85f), 1.1f);
    auto& look = world.ensureSystem<render::RenderScene>().settings();
    look.ambientColour = {0.38f, 0.42f, 0.50f};
    look.fog = render::FogMode::Linear;
    look.fogStart = 60;
    look.fogEnd = 260;
    const auto unitBox = render::Mesh::box({1, 1, 1});
    const auto asphalt = render::Material::coloured({0.22f, 0.22f, 0.24f, 1});
    const auto pavement = render::Material::coloured({0.55f, 0.55f, 0.52f, 1});
    const render::MaterialPtr facades[] = {
        render::Material::coloured({0.62f, 0.48f, 0.38f, 1}),
        render::Material::coloured({0.45f, 0.52f, 0.60f, 1}),
        render::Material::coloured({0.70f, 0.66f, 0.56f, 1}),
        render::Material::coloured({0.38f, 0.40f, 0.44f, 1}),
    };
    // The ground: one slab under the whole city, its top at street level.
    solidBox(world, city, "street", l.origin - Vec3(0, 0.5f, 0), {l.span() + 40, 1, l.depth() + 40},
             unitBox, asphalt, game::state::layer::Ground);

    Random random(l.seed);
    for (int i = 0; i < l.blocksX; ++i) {
        for (int j = 0; j < l.blocksZ; ++j) {
            const Vec3 c = l.blockCentre(i, j);
            const std::string id = std::to_string(i) + "_" + std::to_string(j);
            solidBox(world, city, "pavement" + id, c + Vec3(0, l.pavementHeight * 0.5f, 0),
                     {l.blockSize, l.pavementHeight, l.blockSize}, unitBox, pavement,
                     game::state::layer::Ground);
            const float height = random.range(l.minHeight, l.maxHeight);
            const float side = l.blockSize - 2 * l.pavementWidth;
            solidBox(world, city, "building" + id, c + Vec3(0, l.pavementHeight + height * 0.5f, 0),
                     {side, height, side}, unitBox, facades[random.range(0, 4)],
                     game::state::layer::CrawlerGround);
        }
    }
    placeStreetProps(world, l, &city.transform());
}

}  // namespace scenes
