#pragma once
// An animator controller as data: parameters with their defaults, clips, and layers of
// named states joined by transitions. It is plain read-only data, shared by every Animator
// that runs it; parseController / loadControllerFile (controller_loader.h) build one from
// JSON and resolve every name to an index, so the runtime never looks a name up.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/bone.h"
#include "engine/core/math.h"

namespace engine::anim {

// Stable across runs and platforms (FNV-1a of the UTF-8 bytes).
int stringToHash(std::string_view name);

enum class ParameterType : std::uint8_t { Float, Int, Bool, Trigger };
std::string_view parameterTypeName(ParameterType t);

struct ParameterDef {
    std::string name;
    int hash = 0;
    ParameterType type = ParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct VelocityKey {
    float time = 0;  // normalised time of the clip
    Vec3 velocity{0, 0, 0};
};

// Motion of the character's root, in its own frame (+Z forward), at playback speed 1.
struct RootMotionDef {
    Vec3 velocity{0, 0, 0};          // metres per second
    std::vector<VelocityKey> curve;  // when not empty it replaces `velocity`
    float turnSpeed = 0;             // degrees per second about up, positive turns right
    int scaleParameter = -1;         // float parameter the motion is multiplied by
    bool moves() const { return !curve.empty() || velocity != Vec3(0) || turnSpeed != 0; }
};

struct ClipDef {
    std::string name;
    int pose = -1;  // procedural pose (procedural_clips.h); -1: time only, rest pose
    float length = 1;
    bool loop = true;
    RootMotionDef rootMotion;
};

enum class BlendType : std::uint8_t { None, Simple1D, Freeform2D };
constexpr int kMaxBlendMotions = 16;

struct BlendMotion {
    int clip = -1;
    float threshold = 0;  // 1D
    Vec2 position{0, 0};  // 2D
};

struct BlendTreeDef {
    BlendType type = BlendType::None;
    int parameterX = -1;
    int parameterY = -1;
    std::vector<BlendMotion> motions;  // 1D: sorted by threshold
};

enum class ConditionMode : std::uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };
std::string_view conditionModeName(ConditionMode m);

struct ConditionDef {
    int parameter = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct TransitionDef {
    int to = -1;
    std::vector<ConditionDef> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalised time of the source state
    float duration = 0;  // cross-fade, seconds
    float offset = 0;    // normalised start time in the target
    bool canTransitionToSelf = false;
};

struct StateDef {
    std::string name;
    int hash = 0;
    int clip = -1;  // used when there is no blend tree
    BlendTreeDef blend;
    float speed = 1;
    int speedParameter = -1;  // float parameter multiplying the speed
    bool loop = true;
    bool hasRootMotion = false;  // the state's own motion replaces its clips'
    RootMotionDef rootMotion;
    std::vector<TransitionDef> transitions;
};

struct LayerDef {
    std::string name;
    float weight = 1;
    bool ikPass = false;
    BoneMask mask = kAllBones;
    int defaultState = 0;
    std::vector<StateDef> states;
    std::vector<TransitionDef> anyState;
};

struct AnimatorController {
    std::string name;
    std::vector<ParameterDef> parameters;
    std::vector<ClipDef> clips;
    std::vector<LayerDef> layers;

    int findParameter(int hash) const;
    int findClip(std::string_view name) const;
    int findLayer(std::string_view name) const;
    int findState(int layer, int hash) const;
};

}  // namespace engine::anim
