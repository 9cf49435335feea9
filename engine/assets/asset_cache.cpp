/*
 * Looks a model up under a normalised path and reads it on a miss, holding the mutex for the map
 * and the counters but not for the reading. A null result is stored like a good one, so a failed
 * file is not tried again until the cache is cleared.
 */
#include "engine/assets/asset_cache.h"

#include <chrono>

#include "engine/core/log.h"

namespace engine::assets {

namespace {

// Different spellings of one path must meet in one entry: cars/../cars/a.glb and cars/a.glb give
// the same key. If the path cannot be resolved, it is only tidied as text.
std::string keyOf(const std::filesystem::path& file) {
    std::error_code ec;
    const auto canonical = std::filesystem::weakly_canonical(file, ec);
    return (ec ? file : canonical).lexically_normal().string();
}

}  // namespace

AssetCache& AssetCache::shared() {
    static AssetCache cache;
    return cache;
}

ModelPtr AssetCache::find(const std::filesystem::path& file, Log& log) {
    const std::string key = keyOf(file);
    {
        std::lock_guard lock(mMutex);
        auto it = mEntries.find(key);
        if (it != mEntries.end()) return it->second.model;
    }
    // Read outside the lock: a slow file must not hold up requests for others.
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    ModelPtr model = loadGltf(file, &error);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::lock_guard lock(mMutex);
    // Two threads may both miss and read the same file. The first to get here stores its result;
    // the other drops its copy and returns the stored one, so the load counts once.
    auto [it, added] = mEntries.emplace(key, Entry{model});
    if (!added) return it->second.model;  // another thread read it first
    ++mLoads;
    mLoadSeconds += seconds;
    if (!model)
        log.warn("Asset {}: {}; showing a placeholder", file.string(), error);
    else
        log.info("Asset {}: read in {:.1f} ms", file.string(), seconds * 1000);
    return model;
}

ModelPtr AssetCache::model(const std::filesystem::path& file, const Vec3& expectedSize, Log& log) {
    // A placeholder is built afresh per call and not cached, since its size depends on the caller.
    if (ModelPtr m = find(file, log)) return m;
    return placeholder(expectedSize);
}

ModelPtr AssetCache::placeholder(const Vec3& size) {
    static const render::MaterialPtr magenta = [] {
        auto m = render::Material::coloured({1, 0, 1, 1});
        // Lit the same from every side, so it reads as "missing" rather than as a shape.
        m->unlit = true;
        return m;
    }();
    auto model = std::make_shared<Model>();
    model->name = "Placeholder";
    model->placeholder = true;
    ModelNode node;
    node.name = "Placeholder";
    node.parts.push_back({render::Mesh::box(size), magenta, nullptr, {}});
    model->nodes.push_back(std::move(node));
    return model;
}

int AssetCache::loads() const {
    std::lock_guard lock(mMutex);
    return mLoads;
}

double AssetCache::loadSeconds() const {
    std::lock_guard lock(mMutex);
    return mLoadSeconds;
}

void AssetCache::clear() {
    std::lock_guard lock(mMutex);
    mEntries.clear();
    mLoads = 0;
    mLoadSeconds = 0;
}

}  // namespace engine::assets
