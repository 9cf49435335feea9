#include "engine/render/render_scene.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/rig_renderer.h"

namespace engine::render {

float fogAmount(const RenderSettings& s, float distance) {
    distance = std::max(distance, 0.0f);
    switch (s.fog) {
        case FogMode::Off:
            return 0;
        case FogMode::Linear:
            if (s.fogEnd <= s.fogStart) return distance >= s.fogEnd ? 1.0f : 0.0f;
            return std::clamp((distance - s.fogStart) / (s.fogEnd - s.fogStart), 0.0f, 1.0f);
        case FogMode::Exponential:
            return 1 - std::exp(-s.fogDensity * distance);
        case FogMode::ExponentialSquared: {
            const float d = s.fogDensity * distance;
            return 1 - std::exp(-d * d);
        }
    }
    return 0;
}

void RenderList::clear() {
    opaque.clear();
    mPending.clear();
    if (++mGeneration == 0) {
        // The count wrapped: old slots could look current, so empty them for real.
        for (Slot& slot : mSlots)
            slot.generation = 0;
        mGeneration = 1;
    }
    transparent.clear();
    skinned.clear();
    considered = 0;
    culled = 0;
}

void RenderList::reserve(std::size_t draws) {
    if (draws <= mRoom) return;
    mRoom = draws;
    opaque.reserve(draws);
    transparent.reserve(draws);
    mPending.reserve(draws);
    mFill.reserve(draws);
    mModels.reserve(draws);
    mSortScratch.reserve(draws);
    mModelScratch.reserve(draws);
    // At most half full, so probes stay short.
    std::size_t slots = 64;
    while (slots < 2 * (draws + 1))
        slots *= 2;
    if (slots > mSlots.size()) {
        std::vector<Slot> old;
        old.swap(mSlots);
        mSlots.resize(slots);
        for (const Slot& slot : old)
            if (slot.generation == mGeneration) slotOf(slot.key) = slot.index;
    }
}

namespace {
template <class T>
void addOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
template <class T>
void removeFrom(std::vector<T*>& list, T& item) {
    auto it = std::find(list.begin(), list.end(), &item);
    if (it == list.end()) return;
    // Order among renderers does not matter: swap with the last.
    *it = list.back();
    list.pop_back();
}
}  // namespace

void RenderScene::add(MeshRenderer& r) {
    addOnce(mRenderers, r);
}
void RenderScene::remove(MeshRenderer& r) {
    removeFrom(mRenderers, r);
}
void RenderScene::add(RigRenderer& r) {
    addOnce(mRigs, r);
}
void RenderScene::remove(RigRenderer& r) {
    removeFrom(mRigs, r);
}
void RenderScene::add(Light& l) {
    // Lights keep their order, so which one wins a tie does not change from run to run.
    if (std::find(mLights.begin(), mLights.end(), &l) == mLights.end()) mLights.push_back(&l);
}
void RenderScene::remove(Light& l) {
    mLights.erase(std::remove(mLights.begin(), mLights.end(), &l), mLights.end());
}

const Light* RenderScene::mainLight() const {
    const Light* best = nullptr;
    for (const Light* l : mLights)
        if (!best || l->intensity > best->intensity) best = l;
    return best;
}

void RenderList::add(const Mesh* mesh, const Material* material, const Mat4& model,
                     float distance) {
    if (material->transparent()) {
        transparent.push_back(
            {mesh, material, model, distance, static_cast<std::uint32_t>(transparent.size())});
        return;
    }
    // Mesh ids are small counters and material addresses are unique: mixing them gives a
    // key that only collides by wild chance, and a collision is checked below.
    const std::uint64_t key =
        mesh->id() * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<std::uintptr_t>(material);
    std::size_t& index = slotOf(key);
    if (index < opaque.size()) {
        const DrawBatch& b = opaque[index];
        if (b.mesh == mesh && b.material == material) {
            mPending.push_back({model, static_cast<std::uint32_t>(index)});
            return;
        }
        // A real collision: this draw gets a batch of its own, correct if slower.
    }
    index = opaque.size();
    opaque.push_back({mesh, material, {}});
    mPending.push_back({model, static_cast<std::uint32_t>(index)});
}

void RenderList::finish() {
    // Count each batch's draws, give each its range, then drop the models in, in the order
    // they came.
    mFill.assign(opaque.size(), 0);
    for (const Pending& p : mPending)
        ++mFill[p.batch];
    std::uint32_t first = 0;
    for (std::uint32_t& fill : mFill) {
        const std::uint32_t count = fill;
        fill = first;
        first += count;
    }
    mModels.resize(mPending.size());
    for (const Pending& p : mPending)
        mModels[mFill[p.batch]++] = p.model;
    std::size_t start = 0;
    for (std::size_t i = 0; i < opaque.size(); ++i) {
        opaque[i].models = std::span<Mat4>(mModels.data() + start, mFill[i] - start);
        start = mFill[i];
    }
    // Farthest first; equal distances keep the order they came in. std::stable_sort would
    // take a buffer from the heap each frame.
    std::sort(transparent.begin(), transparent.end(),
              [](const TransparentDraw& a, const TransparentDraw& b) {
                  if (a.distance != b.distance) return a.distance > b.distance;
                  return a.order < b.order;
              });
}

std::size_t& RenderList::slotOf(std::uint64_t key) {
    // At most half full, so probes stay short; growing is the only time this allocates.
    if (mSlots.size() < 2 * (opaque.size() + 1)) reserve(std::max(mRoom * 2, opaque.size() + 1));
    const std::size_t mask = mSlots.size() - 1;
    for (std::size_t i = (key ^ (key >> 29)) & mask;; i = (i + 1) & mask) {
        Slot& slot = mSlots[i];
        if (slot.generation != mGeneration) {
            slot = {key, ~std::size_t{0}, mGeneration};
            return slot.index;
        }
        if (slot.key == key) return slot.index;
    }
}

namespace {

float distanceSquared(const Mat4& model, const Vec3& eye) {
    const Vec3 d = Vec3(model[3]) - eye;
    return glm::dot(d, d);
}

}  // namespace

// Near things first, within each batch and between batches: what is hidden behind them then
// fails the depth test before it is shaded, which is most of a city.
void RenderScene::sortNearFirst(RenderList& out, const Vec3& eye) const {
    auto& keyed = out.mSortScratch;
    auto& sorted = out.mModelScratch;
    for (DrawBatch& b : out.opaque) {
        if (b.models.size() < 2) continue;
        keyed.clear();
        for (std::size_t i = 0; i < b.models.size(); ++i)
            keyed.push_back({distanceSquared(b.models[i], eye), static_cast<std::uint32_t>(i)});
        std::sort(keyed.begin(), keyed.end());
        sorted.clear();
        for (const auto& k : keyed)
            sorted.push_back(b.models[k.second]);
        std::copy(sorted.begin(), sorted.end(), b.models.begin());
    }
    std::sort(out.opaque.begin(), out.opaque.end(), [&](const DrawBatch& a, const DrawBatch& b) {
        return distanceSquared(a.models.front(), eye) < distanceSquared(b.models.front(), eye);
    });
}

void RenderScene::gather(const ViewInfo& view, RenderList& out) const {
    static const Material kDefault;
    out.clear();
    // No view draws more than every renderer and every rig's bones.
    out.reserve(mRenderers.size() + mRigs.size() * static_cast<std::size_t>(anim::kBoneCount));
    const Frustum frustum = Frustum::fromMatrix(view.viewProjection);
    auto seen = [&](const GameObject& o) { return (view.cullingMask >> o.layer()) & 1u; };
    for (MeshRenderer* r : mRenderers) {
        const Mesh* mesh = r->mesh().get();
        if (!mesh || mesh->indices().empty() || !seen(r->gameObject())) continue;
        ++out.considered;
        const Mat4 model = r->transform().localToWorldMatrix();
        const Bounds world = mesh->bounds().transformed(model);
        if (!frustum.intersects(world)) {
            ++out.culled;
            continue;
        }
        const Material* material = r->sharedMaterial() ? r->sharedMaterial().get() : &kDefault;
        out.add(mesh, material, model, glm::length(world.center() - view.position));
    }
    std::array<Mat4, anim::kBoneCount> bones;
    for (RigRenderer* rig : mRigs) {
        if (!seen(rig->gameObject())) continue;
        ++out.considered;
        const Bounds world = rig->worldBounds();
        if (!frustum.intersects(world) || !rig->boneModels(bones)) {
            ++out.culled;
            continue;
        }
        const Material* body = rig->body ? rig->body.get() : &kDefault;
        const Material* head = rig->head ? rig->head.get() : body;
        const float distance = glm::length(world.center() - view.position);
        if (rig->skin && !rig->skin->parts.empty()) {
            for (const SkinnedPart& part : rig->skin->parts) {
                if (!part.mesh || part.mesh->indices().empty()) continue;
                const Material* m = rig->coverMaterial(part.cover);
                out.skinned.push_back({rig, &part, m ? m : &kDefault, distance});
            }
            continue;
        }
        for (int i = 0; i < anim::kBoneCount; ++i) {
            const bool isHead = static_cast<anim::Bone>(i) == anim::Bone::Head;
            out.add(isHead ? RigRenderer::headMesh().get() : RigRenderer::limbMesh().get(),
                    isHead ? head : body, bones[static_cast<std::size_t>(i)], distance);
        }
    }
    out.finish();
    // People nearest first, a person's parts kept together; std::stable_sort would take a
    // buffer from the heap each frame.
    std::sort(out.skinned.begin(), out.skinned.end(),
              [](const SkinnedDraw& a, const SkinnedDraw& b) {
                  if (a.distance != b.distance) return a.distance < b.distance;
                  if (a.rig != b.rig) return std::less<>()(a.rig, b.rig);
                  return std::less<>()(a.part, b.part);
              });
}

}  // namespace engine::render
