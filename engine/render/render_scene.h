#pragma once
// The RenderScene lists what there is to draw: the enabled mesh renderers and lights of the
// world, and the scene-wide render settings. It holds no GL state, so it exists headless too
// and a scene sets its fog the same way in a test as in the window.
//
// gather() culls the renderers for one camera and groups what is left into batches, one per
// mesh and material, nearest first; see-through surfaces come apart, farthest first, so
// they blend right.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/system.h"
#include "engine/render/frustum.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/render/skinned_body.h"

namespace engine::render {

class MeshRenderer;
class RigRenderer;
class Light;

// Renderers of one mesh and one material, by their model matrices (held by the list).
struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    std::span<Mat4> models;
};

struct TransparentDraw {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Mat4 model{1};
    float distance = 0;
    std::uint32_t order = 0;  // as added, to keep equal distances steady
};

// A rig's skinned part, bent and drawn on its own: its vertices change every frame.
struct SkinnedDraw {
    const RigRenderer* rig = nullptr;
    const SkinnedPart* part = nullptr;
    const Material* material = nullptr;
    float distance = 0;
};

// What one camera draws this frame. Reused from frame to frame to keep its memory: every
// batch's models sit in one array, sized for all the scene's renderers, so a view that sees
// more than before still needs no new memory.
struct RenderList {
    RenderList() = default;
    // Batches point into the list's own array, so a copy could not share them.
    RenderList(const RenderList&) = delete;
    RenderList& operator=(const RenderList&) = delete;
    RenderList(RenderList&&) = default;
    RenderList& operator=(RenderList&&) = default;

    std::vector<DrawBatch> opaque;
    std::vector<TransparentDraw> transparent;  // farthest first
    std::vector<SkinnedDraw> skinned;          // nearest first
    int considered = 0;
    int culled = 0;

    void clear();
    int visible() const { return considered - culled; }
    // Draws the list has room for without growing.
    std::size_t room() const { return mRoom; }

    // Makes room for this many draws at once, so a frame does not grow it bit by bit.
    void reserve(std::size_t draws);
    // Adds one draw, batched with the others of its mesh and material. The batches' models
    // are filled in by finish().
    void add(const Mesh* mesh, const Material* material, const Mat4& model, float distance);
    // Lays the added draws out batch by batch and orders the see-through ones.
    void finish();

  private:
    friend class RenderScene;
    std::size_t& slotOf(std::uint64_t key);

    // Open addressing from a batch key to its index, cleared by moving to the next
    // generation: a frame's lookups never touch the heap once the table is big enough.
    struct Slot {
        std::uint64_t key = 0;
        std::size_t index = 0;
        std::uint32_t generation = 0;
    };
    struct Pending {
        Mat4 model;
        std::uint32_t batch;
    };
    std::vector<Slot> mSlots;
    std::uint32_t mGeneration = 1;
    std::vector<Pending> mPending;
    std::vector<std::uint32_t> mFill;  // per batch: the next free model of its range
    std::vector<Mat4> mModels;
    std::size_t mRoom = 0;
    std::vector<std::pair<float, std::uint32_t>> mSortScratch;
    std::vector<Mat4> mModelScratch;
};

struct ViewInfo {
    Mat4 viewProjection{1};
    Vec3 position{0, 0, 0};
    std::uint32_t cullingMask = 0xffffffffu;
};

class RenderScene : public System {
  public:
    RenderSettings& settings() { return mSettings; }
    const RenderSettings& settings() const { return mSettings; }

    void add(MeshRenderer& renderer);
    void remove(MeshRenderer& renderer);
    void add(RigRenderer& rig);
    void remove(RigRenderer& rig);
    void add(Light& light);
    void remove(Light& light);
    const std::vector<MeshRenderer*>& renderers() const { return mRenderers; }
    const std::vector<RigRenderer*>& rigs() const { return mRigs; }
    // The brightest enabled light; null when there is none.
    const Light* mainLight() const;

    // Culls against the view and batches what stays; `out` is cleared first.
    void gather(const ViewInfo& view, RenderList& out) const;

  private:
    void sortNearFirst(RenderList& out, const Vec3& eye) const;

    RenderSettings mSettings;
    std::vector<MeshRenderer*> mRenderers;
    std::vector<RigRenderer*> mRigs;
    std::vector<Light*> mLights;
};

}  // namespace engine::render
