#pragma once
// The running side of an AnimatorController: parameter values, and per layer the current
// state, its normalised time and an ongoing cross-fade. It knows nothing of objects, so it
// can be stepped and checked on its own; the Animator component wraps it.
//
// What stays true:
// - Parameters are addressed by stringToHash(name); a missing one or one of another type is
//   reported back, never created.
// - Each frame a layer first advances its states, then looks for a transition: the any-state
//   transitions first, then those of the current state, in data order; the first whose
//   conditions hold fires. Only the transition that fires consumes (resets) the triggers of
//   its conditions, so one trigger fires one transition. No transition starts while a layer
//   is cross-fading.
// - Normalised time runs 0..1 over a state's length; a looping state keeps counting (its
//   whole part is the number of loops done), a state that does not loop stops at 0 or 1.
//   Negative playback speed runs it backwards.
// - Root motion comes from the first layer only.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/animator_controller.h"

namespace engine::anim {

// One clip contributing to a layer's pose this frame.
struct ClipSample {
    int clip = -1;
    int pose = -1;
    float phase = 0;  // 0..1 through the clip
    float weight = 0;
};
constexpr int kMaxLayerSamples = 2 * kMaxBlendMotions;

class StateMachine {
  public:
    enum class Access : std::uint8_t { Ok, Missing, WrongType };

    void setController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return mController.get(); }
    const std::shared_ptr<const AnimatorController>& sharedController() const {
        return mController;
    }
    // Parameters back to their defaults and every layer to its default state.
    void reset();

    // ---- parameters ----
    int parameterIndex(int id) const;
    Access setFloat(int id, float value);
    // Moves the value towards `target` by critically damped smoothing over `dampTime`.
    Access setFloat(int id, float target, float dampTime, float deltaTime);
    Access setInt(int id, int value);
    Access setBool(int id, bool value);
    Access setTrigger(int id, bool set);
    Access getFloat(int id, float& out) const;
    Access getInt(int id, int& out) const;
    Access getBool(int id, bool& out) const;  // bools and triggers

    // ---- states ----
    int layerCount() const { return static_cast<int>(mLayers.size()); }
    // The first layer at or after `layer` (or any, when -1) that holds the state.
    int layerOfState(int layer, int stateId) const;
    // Jumps to the state at once; false when the layer has no such state.
    bool play(int layer, int stateId, float normalizedTime);
    // Fades from what plays now to the state over `seconds`.
    bool crossFade(int layer, int stateId, float seconds, float normalizedOffset);
    // Advances every layer by `dt` seconds at playback `speed`.
    void advance(float dt, float speed);

    struct PlayingState {
        int state = -1;
        float time = 0;  // normalised
        float length = 0;
        float speed = 0;  // the state's own speed times its speed parameter
    };
    PlayingState current(int layer) const;
    // The state being faded to; state -1 when the layer is not cross-fading.
    PlayingState next(int layer) const;
    bool inTransition(int layer) const;
    float transitionProgress(int layer) const;
    float layerWeight(int layer) const;
    void setLayerWeight(int layer, float weight);

    // The clips making up the layer's pose, weighted; returns how many were written.
    int samples(int layer, std::array<ClipSample, kMaxLayerSamples>& out) const;
    // Root motion of the last advance, in the character's frame, speed included.
    Vec3 rootVelocity() const { return mRootVelocity; }
    float rootTurnSpeed() const { return mRootTurn; }

  private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;  // of damped floats
    };
    struct Playing {
        int state = -1;
        float time = 0;
        float prevTime = 0;
        int count = 0;
        std::array<float, kMaxBlendMotions> weights{};
    };
    struct Layer {
        Playing current;
        Playing next;
        bool fading = false;
        float fadeElapsed = 0;
        float fadeDuration = 0;
        float weight = 1;
    };

    Access find(int id, ParameterType a, ParameterType b, std::size_t& index) const;
    const StateDef& def(int layer, int state) const;
    float floatValue(int parameter) const;
    void updateWeights(int layer, Playing& p) const;
    float stateLength(int layer, const Playing& p) const;
    float stateSpeed(int layer, const Playing& p) const;
    void step(int layer, Playing& p, float dt) const;
    void enter(int layer, Playing& p, int state, float time) const;
    bool conditionsHold(const TransitionDef& t) const;
    bool exitTimeReached(int layer, const TransitionDef& t, const Playing& p) const;
    void startTransition(int layer, const TransitionDef& t);
    void tryTransitions(int layer);
    void accumulateRootMotion(int layer, const Playing& p, float weight, float speed);

    std::shared_ptr<const AnimatorController> mController;
    std::vector<Value> mValues;
    std::vector<Layer> mLayers;
    Vec3 mRootVelocity{0, 0, 0};
    float mRootTurn = 0;
};

}  // namespace engine::anim
