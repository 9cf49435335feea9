#include "engine/assets/humanoid_skin.h"

#include <map>
#include <mutex>

#include <fmt/format.h>

#include "engine/assets/gltf_loader.h"
#include "engine/core/log.h"

namespace engine::assets {

namespace {

std::optional<render::SkinCover> coverOf(const std::string& material) {
    if (material == "Top") return render::SkinCover::Top;
    if (material == "Legs") return render::SkinCover::Legs;
    if (material == "Bare") return render::SkinCover::Bare;
    return std::nullopt;
}

bool refuse(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// Joint j of `skin` as a bone, for every joint; false when one is no bone.
bool bonesOf(const Model& model, const ModelSkin& skin, std::vector<anim::Bone>& out,
             std::string* error) {
    out.clear();
    for (int node : skin.joints) {
        const std::string& name = model.nodes[static_cast<std::size_t>(node)].name;
        const auto bone = anim::boneFromName(name);
        if (!bone)
            return refuse(error, fmt::format("joint '{}' is not a bone of the humanoid", name));
        out.push_back(*bone);
    }
    return true;
}

}  // namespace

render::SkinnedBodyPtr humanoidSkin(const Model& model, std::string* error) {
    auto body = std::make_shared<render::SkinnedBody>();
    std::vector<anim::Bone> bones;
    for (const ModelNode& node : model.nodes) {
        if (node.skin < 0) continue;
        const ModelSkin& skin = model.skins[static_cast<std::size_t>(node.skin)];
        if (!bonesOf(model, skin, bones, error)) return nullptr;
        for (std::size_t j = 0; j < bones.size(); ++j)
            body->inverseBind[static_cast<std::size_t>(anim::boneIndex(bones[j]))] =
                skin.inverseBind[j];
        for (const ModelPart& part : node.parts) {
            if (!part.skinWeights || !part.mesh) continue;
            render::SkinnedPart out;
            out.mesh = part.mesh;
            // A material of another name is dressed like the top, the most of a person.
            out.cover = coverOf(part.materialName).value_or(render::SkinCover::Top);
            const SkinWeights& w = *part.skinWeights;
            out.bones.resize(w.joints.size());
            for (std::size_t i = 0; i < w.joints.size(); ++i)
                for (int c = 0; c < 4; ++c) {
                    // The loader has checked every joint index against its skin.
                    const anim::Bone b = bones[w.joints[i][c]];
                    out.bones[i][c] = static_cast<std::uint8_t>(anim::boneIndex(b));
                }
            out.weights = w.weights;
            body->parts.push_back(std::move(out));
        }
    }
    if (body->parts.empty()) {
        refuse(error, "no skinned part");
        return nullptr;
    }
    return body;
}

render::SkinnedBodyPtr loadHumanoidSkin(const std::filesystem::path& file, Log& log) {
    static std::mutex mutex;
    static std::map<std::string, render::SkinnedBodyPtr> cache;
    const std::lock_guard lock(mutex);
    const std::string key = file.lexically_normal().string();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Read here rather than through the model cache: a skin is never spawned as a model, and
    // a read that succeeds stays out of the log, so runs log the same whether or not an
    // earlier world of the process read it first.
    std::string why;
    render::SkinnedBodyPtr body;
    if (ModelPtr model = loadGltf(file, &why)) body = humanoidSkin(*model, &why);
    if (!body) log.warn("Character skin {}: {}; drawn with plain limbs", key, why);
    cache.emplace(key, body);
    return body;
}

}  // namespace engine::assets
