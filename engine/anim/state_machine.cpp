/*
 * Runs an animator controller: parameters, layers of states, blend weights, cross-fades and
 * transitions. setController and reset build one value per parameter and one record per layer, in
 * the controller's order, and the other methods index them by position. Callers set parameters,
 * then advance moves the playing states, collects root motion from the base layer, finishes fades
 * and starts transitions; samples afterwards lists the weighted clips to pose. Indices stored in
 * the controller, such as clips, target states and condition parameters, are used without range
 * checks, so its data must be consistent.
 */
#include "engine/anim/state_machine.h"

#include <algorithm>
#include <cmath>

namespace engine::anim {

namespace {

// Floor rounds down, so negative times wrap as well: -0.25 becomes 0.75, which is what a loop
// played backwards needs.
float wrap01(float t) {
    return t - std::floor(t);
}

// Needs a non-empty curve with keys in ascending time, and holds the end values outside it.
Vec3 curveAt(const std::vector<VelocityKey>& curve, float t) {
    if (t <= curve.front().time) return curve.front().velocity;
    for (std::size_t i = 1; i < curve.size(); ++i) {
        if (t > curve[i].time) continue;
        const auto& a = curve[i - 1];
        const auto& b = curve[i];
        // The key before is strictly earlier than t and this one is not, so the divisor is
        // positive even when two keys share a time. Keys at 0 and 0.5 with t = 0.25 give u = 0.5.
        const float u = (t - a.time) / (b.time - a.time);
        return a.velocity + (b.velocity - a.velocity) * u;
    }
    return curve.back().velocity;
}

}  // namespace

void StateMachine::setController(std::shared_ptr<const AnimatorController> controller) {
    mController = std::move(controller);
    reset();
}

// Parameters return to their defaults and layers to their default states, so values and layer
// weights set earlier are lost.
void StateMachine::reset() {
    mValues.clear();
    mLayers.clear();
    mRootVelocity = Vec3(0);
    mRootTurn = 0;
    if (!mController) return;
    for (const auto& p : mController->parameters) {
        Value v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        mValues.push_back(v);
    }
    // The parameter values must be in place by now, because entering a state works out its blend
    // weights from them.
    mLayers.resize(mController->layers.size());
    for (std::size_t i = 0; i < mLayers.size(); ++i) {
        const int layer = static_cast<int>(i);
        // The base layer has full weight whatever the controller says, and setLayerWeight refuses
        // to change it.
        mLayers[i].weight = i == 0 ? 1.0f : mController->layers[i].weight;
        enter(layer, mLayers[i].current, mController->layers[i].defaultState, 0);
    }
}

// ---- parameters ----

int StateMachine::parameterIndex(int id) const {
    return mController ? mController->findParameter(id) : -1;
}

// Writes the index only on Ok. The type may match either a or b; callers that accept a single type
// pass it twice.
StateMachine::Access StateMachine::find(int id, ParameterType a, ParameterType b,
                                        std::size_t& index) const {
    const int i = parameterIndex(id);
    if (i < 0) return Access::Missing;
    const auto type = mController->parameters[static_cast<std::size_t>(i)].type;
    if (type != a && type != b) return Access::WrongType;
    index = static_cast<std::size_t>(i);
    return Access::Ok;
}

StateMachine::Access StateMachine::setFloat(int id, float value) {
    std::size_t i = 0;
    const Access a = find(id, ParameterType::Float, ParameterType::Float, i);
    // Replacing the whole value also clears the damping velocity, so a later damped set starts
    // from rest instead of carrying on an old motion.
    if (a == Access::Ok) mValues[i] = Value{value, 0, false, 0};
    return a;
}

// Moves part of the way towards the target per call, so it has to be called repeatedly to arrive.
// The velocity kept with the value carries the motion from one call to the next.
StateMachine::Access StateMachine::setFloat(int id, float target, float dampTime, float deltaTime) {
    std::size_t i = 0;
    const Access a = find(id, ParameterType::Float, ParameterType::Float, i);
    if (a != Access::Ok) return a;
    Value& v = mValues[i];
    if (dampTime <= 0) {
        v.f = target;
        v.velocity = 0;
    } else {
        v.f = smoothDamp(v.f, target, v.velocity, dampTime, deltaTime);
    }
    return a;
}

StateMachine::Access StateMachine::setInt(int id, int value) {
    std::size_t i = 0;
    const Access a = find(id, ParameterType::Int, ParameterType::Int, i);
    if (a == Access::Ok) mValues[i].i = value;
    return a;
}

StateMachine::Access StateMachine::setBool(int id, bool value) {
    std::size_t i = 0;
    const Access a = find(id, ParameterType::Bool, ParameterType::Bool, i);
    if (a == Access::Ok) mValues[i].b = value;
    return a;
}

// A set trigger stays set until a transition that lists it starts, or until the caller clears it
// here.
StateMachine::Access StateMachine::setTrigger(int id, bool set) {
    std::size_t i = 0;
    const Access a = find(id, ParameterType::Trigger, ParameterType::Trigger, i);
    if (a == Access::Ok) mValues[i].b = set;
    return a;
}

StateMachine::Access StateMachine::getFloat(int id, float& out) const {
    std::size_t i = 0;
    const Access a = find(id, ParameterType::Float, ParameterType::Float, i);
    if (a == Access::Ok) out = mValues[i].f;
    return a;
}

StateMachine::Access StateMachine::getInt(int id, int& out) const {
    std::size_t i = 0;
    const Access a = find(id, ParameterType::Int, ParameterType::Int, i);
    if (a == Access::Ok) out = mValues[i].i;
    return a;
}

StateMachine::Access StateMachine::getBool(int id, bool& out) const {
    std::size_t i = 0;
    // Triggers can be read as booleans too, although setBool accepts Bool parameters alone.
    const Access a = find(id, ParameterType::Bool, ParameterType::Trigger, i);
    if (a == Access::Ok) out = mValues[i].b;
    return a;
}

// A negative index means no parameter is bound and yields 1, which leaves a speed or scale
// multiplied by it unchanged.
float StateMachine::floatValue(int parameter) const {
    return parameter >= 0 ? mValues[static_cast<std::size_t>(parameter)].f : 1.0f;
}

// ---- states ----

const StateDef& StateMachine::def(int layer, int state) const {
    return mController->layers[static_cast<std::size_t>(layer)]
        .states[static_cast<std::size_t>(state)];
}

// A negative layer means search from the base layer up; the first layer that has the state wins.
int StateMachine::layerOfState(int layer, int stateId) const {
    if (!mController) return -1;
    if (layer >= 0) return mController->findState(layer, stateId) >= 0 ? layer : -1;
    for (int l = 0; l < layerCount(); ++l)
        if (mController->findState(l, stateId) >= 0) return l;
    return -1;
}

// Setting both times alike means no exit time counts as crossed by the entry itself. The weights
// are refreshed at once so that samples and lengths are right before the next step.
void StateMachine::enter(int layer, Playing& p, int state, float time) const {
    p.state = state;
    p.time = time;
    p.prevTime = time;
    updateWeights(layer, p);
}

bool StateMachine::play(int layer, int stateId, float normalizedTime) {
    layer = layerOfState(layer, stateId);
    if (layer < 0) return false;
    Layer& l = mLayers[static_cast<std::size_t>(layer)];
    const int state = mController->findState(layer, stateId);
    const StateDef& s = def(layer, state);
    // A NaN would slip through the clamp below and then stay in the playing time.
    if (!std::isfinite(normalizedTime)) normalizedTime = 0;
    // A looping state keeps a start time such as 2.5: it samples at 0.5, but the whole loops still
    // count towards exit times of 1 or more.
    if (!s.loop) normalizedTime = std::clamp(normalizedTime, 0.0f, 1.0f);
    l.fading = false;
    l.next = Playing{};
    enter(layer, l.current, state, normalizedTime);
    return true;
}

bool StateMachine::crossFade(int layer, int stateId, float seconds, float normalizedOffset) {
    layer = layerOfState(layer, stateId);
    if (layer < 0) return false;
    // Written as a negation so that NaN is also treated as an instant change, along with zero and
    // negative durations.
    if (!(seconds > 0)) return play(layer, stateId, normalizedOffset);
    // With 0.25 s of a 0.4 s fade gone, 0.5 >= 0.4 and the incoming state becomes the start. With
    // 0.1 s gone the old one stays, and the incoming state is dropped from view at once.
    Layer& l = mLayers[static_cast<std::size_t>(layer)];
    // A fade asked for mid-fade starts from whichever state shows more.
    if (l.fading && l.fadeElapsed * 2 >= l.fadeDuration) l.current = l.next;
    l.fading = true;
    l.fadeElapsed = 0;
    l.fadeDuration = seconds;
    enter(layer, l.next, mController->findState(layer, stateId),
          std::clamp(normalizedOffset, 0.0f, 1.0f));
    return true;
}

// Fills the first p.count weights so that they sum to 1; entries beyond that may be stale and must
// not be read. The blend's motions have to fit in the fixed weight array.
void StateMachine::updateWeights(int layer, Playing& p) const {
    const StateDef& s = def(layer, p.state);
    const auto& motions = s.blend.motions;
    p.count = static_cast<int>(motions.size());
    auto& w = p.weights;
    switch (s.blend.type) {
        case BlendType::None:
            p.count = 1;
            w[0] = 1;
            return;
        case BlendType::Simple1D: {
            const float x = floatValue(s.blend.parameterX);
            std::fill(w.begin(), w.begin() + p.count, 0.0f);
            // Thresholds must ascend. Values beyond either end hold the first or last motion.
            if (x <= motions.front().threshold) {
                w[0] = 1;
            } else if (x >= motions.back().threshold) {
                w[static_cast<std::size_t>(p.count - 1)] = 1;
            } else {
                for (std::size_t i = 1; i < motions.size(); ++i) {
                    if (x > motions[i].threshold) continue;
                    const float a = motions[i - 1].threshold;
                    // Just the two neighbours of x get weight. With thresholds 0, 2 and 6 and x =
                    // 3, u is 1 / 4, so the second motion gets 0.75 and the third 0.25.
                    const float u = (x - a) / (motions[i].threshold - a);
                    w[i - 1] = 1 - u;
                    w[i] = u;
                    break;
                }
            }
            return;
        }
        case BlendType::Freeform2D: {
            // Gradient bands: each motion's weight falls off towards every other motion.
            const Vec2 q(floatValue(s.blend.parameterX), floatValue(s.blend.parameterY));
            float sum = 0;
            for (std::size_t i = 0; i < motions.size(); ++i) {
                float wi = 1;
                const Vec2 pi = motions[i].position;
                for (std::size_t j = 0; j < motions.size(); ++j) {
                    if (i == j) continue;
                    const Vec2 d = motions[j].position - pi;
                    // Measures how far q has gone from this motion towards the other one. For
                    // motions at (0,0) and (2,0) with q at (0.5,0) the weights are 0.75 and 0.25.
                    // Standing exactly on a motion gives it 1 and the others 0. Positions must
                    // differ, or the divisor is zero.
                    wi = std::min(wi, 1 - glm::dot(q - pi, d) / glm::dot(d, d));
                }
                w[i] = std::max(wi, 0.0f);
                sum += w[i];
            }
            // With three or more motions the raw weights need not add up to 1, so they are
            // normalised; if none is left, the motions share equally.
            if (sum > 0) {
                for (int i = 0; i < p.count; ++i)
                    w[static_cast<std::size_t>(i)] /= sum;
            } else {
                std::fill(w.begin(), w.begin() + p.count, 1.0f / static_cast<float>(p.count));
            }
            return;
        }
    }
}

float StateMachine::stateLength(int layer, const Playing& p) const {
    const StateDef& s = def(layer, p.state);
    const auto& clips = mController->clips;
    if (s.blend.type == BlendType::None) return clips[static_cast<std::size_t>(s.clip)].length;
    // Blended motions share one normalised time, so the length is their weighted mean: 1.0 s at
    // 0.75 and 0.6 s at 0.25 give 0.9 s. That keeps steps of different lengths in phase.
    float len = 0;
    for (int i = 0; i < p.count; ++i)
        len += p.weights[static_cast<std::size_t>(i)] *
               clips[static_cast<std::size_t>(s.blend.motions[static_cast<std::size_t>(i)].clip)]
                   .length;
    return len > 1e-6f ? len : 1.0f;
}

float StateMachine::stateSpeed(int layer, const Playing& p) const {
    const StateDef& s = def(layer, p.state);
    return s.speed * (s.speedParameter >= 0 ? floatValue(s.speedParameter) : 1.0f);
}

void StateMachine::step(int layer, Playing& p, float dt) const {
    // Must come first, because the length used below depends on this frame's weights.
    updateWeights(layer, p);
    p.prevTime = p.time;
    // Time is counted in lengths of the state, not seconds: 0.1 s at speed 2 over a length of 0.8
    // s adds 0.25. Looping states are left unwrapped, since exitTimeReached needs the count of
    // loops.
    p.time += dt * stateSpeed(layer, p) / stateLength(layer, p);
    if (!def(layer, p.state).loop) p.time = std::clamp(p.time, 0.0f, 1.0f);
}

// An empty list holds, so such a transition depends on its exit time alone.
bool StateMachine::conditionsHold(const TransitionDef& t) const {
    for (const ConditionDef& c : t.conditions) {
        const Value& v = mValues[static_cast<std::size_t>(c.parameter)];
        const bool isInt = mController->parameters[static_cast<std::size_t>(c.parameter)].type ==
                           ParameterType::Int;
        const float x = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v.b;
                break;
            case ConditionMode::IfNot:
                ok = !v.b;
                break;
            case ConditionMode::Greater:
                ok = x > c.threshold;
                break;
            case ConditionMode::Less:
                ok = x < c.threshold;
                break;
            case ConditionMode::Equals:
                // Compares the integer value, with the threshold cut towards zero: 2.9 matches 2.
                ok = v.i == static_cast<int>(c.threshold);
                break;
            case ConditionMode::NotEqual:
                ok = v.i != static_cast<int>(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool StateMachine::exitTimeReached(int layer, const TransitionDef& t, const Playing& p) const {
    if (!t.hasExitTime) return true;
    const float e = t.exitTime;
    // Here the test stays true once passed. For a looping state, an exit time of 2.5 is reached
    // after two and a half loops counted from time 0.
    if (!def(layer, p.state).loop || e >= 1) return p.time >= e;
    // A looping state passes an exit time below 1 once per loop.
    if (p.time <= p.prevTime) return false;
    // With e = 0.75, a step from 1.7 to 1.8 takes the floor from 0 to 1 and passes; the next step
    // to 1.9 stays at 1 and does not. If the conditions fail on that step, the next chance is one
    // loop later.
    return std::floor(p.prevTime - e) != std::floor(p.time - e);
}

void StateMachine::startTransition(int layer, const TransitionDef& t) {
    // Uses up the triggers this transition lists, so one set does not fire it twice. Other
    // triggers stay set.
    for (const ConditionDef& c : t.conditions)
        if (mController->parameters[static_cast<std::size_t>(c.parameter)].type ==
            ParameterType::Trigger)
            mValues[static_cast<std::size_t>(c.parameter)].b = false;
    Layer& l = mLayers[static_cast<std::size_t>(layer)];
    if (t.duration <= 0) {
        enter(layer, l.current, t.to, t.offset);
        return;
    }
    l.fading = true;
    l.fadeElapsed = 0;
    l.fadeDuration = t.duration;
    enter(layer, l.next, t.to, t.offset);
}

void StateMachine::tryTransitions(int layer) {
    const LayerDef& ld = mController->layers[static_cast<std::size_t>(layer)];
    const Playing& cur = mLayers[static_cast<std::size_t>(layer)].current;
    // Any-state transitions go before the state's own, and within a list the first that qualifies
    // wins. At most one starts per call, and the return matters: an instant transition has already
    // replaced the state that cur refers to.
    for (const TransitionDef& t : ld.anyState) {
        if (t.to == cur.state && !t.canTransitionToSelf) continue;
        if (conditionsHold(t) && exitTimeReached(layer, t, cur)) {
            startTransition(layer, t);
            return;
        }
    }
    for (const TransitionDef& t : def(layer, cur.state).transitions) {
        if (conditionsHold(t) && exitTimeReached(layer, t, cur)) {
            startTransition(layer, t);
            return;
        }
    }
}

// Adds velocities and turn rates, not distances, so the step's duration does not enter. A negative
// speed reverses the motion along with the clip.
void StateMachine::accumulateRootMotion(int layer, const Playing& p, float weight, float speed) {
    if (weight <= 0) return;
    const StateDef& s = def(layer, p.state);
    const bool loop = s.loop;
    const float phase = loop ? wrap01(p.time) : std::clamp(p.time, 0.0f, 1.0f);
    const float factor = weight * speed * stateSpeed(layer, p);
    auto add = [&](const RootMotionDef& rm, float w) {
        if (!rm.moves()) return;
        const float scale =
            w * factor * (rm.scaleParameter >= 0 ? floatValue(rm.scaleParameter) : 1.0f);
        mRootVelocity += (rm.curve.empty() ? rm.velocity : curveAt(rm.curve, phase)) * scale;
        mRootTurn += rm.turnSpeed * scale;
    };
    // Root motion set on the state replaces that of its clips instead of adding to it.
    if (s.hasRootMotion) {
        add(s.rootMotion, 1);
        return;
    }
    const auto& clips = mController->clips;
    if (s.blend.type == BlendType::None) {
        add(clips[static_cast<std::size_t>(s.clip)].rootMotion, 1);
        return;
    }
    for (int i = 0; i < p.count; ++i)
        add(clips[static_cast<std::size_t>(s.blend.motions[static_cast<std::size_t>(i)].clip)]
                .rootMotion,
            p.weights[static_cast<std::size_t>(i)]);
}

// The root rates are cleared before the controller check, so they do not linger when there is
// none.
void StateMachine::advance(float dt, float speed) {
    mRootVelocity = Vec3(0);
    mRootTurn = 0;
    if (!mController) return;
    const float scaled = dt * speed;
    for (int layer = 0; layer < layerCount(); ++layer) {
        Layer& l = mLayers[static_cast<std::size_t>(layer)];
        step(layer, l.current, scaled);
        if (l.fading) step(layer, l.next, scaled);
        if (layer == 0) {
            // Uses the progress from before this step's time is added below, so root motion lags
            // the weights that samples reports afterwards by one step.
            const float f =
                l.fading ? std::clamp(l.fadeElapsed / l.fadeDuration, 0.0f, 1.0f) : 0.0f;
            accumulateRootMotion(layer, l.current, 1 - f, speed);
            if (l.fading) accumulateRootMotion(layer, l.next, f, speed);
        }
        if (l.fading) {
            // The absolute value lets a fade finish when playing backwards; at speed 0 it stands
            // still.
            l.fadeElapsed += std::fabs(scaled);
            if (l.fadeElapsed >= l.fadeDuration) {
                // The incoming state keeps the time it gained during the fade, so the motion goes
                // on without a jump.
                l.current = l.next;
                l.next = Playing{};
                l.fading = false;
            }
        }
        // Checked after the fade has ended, so a new transition can start in the same step. During
        // a fade none is tried, and triggers wait until it is over.
        if (!l.fading) tryTransitions(layer);
    }
}

StateMachine::PlayingState StateMachine::current(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const Playing& p = mLayers[static_cast<std::size_t>(layer)].current;
    // The time is reported unwrapped, so for a looping state it may exceed 1.
    return {p.state, p.time, stateLength(layer, p), stateSpeed(layer, p)};
}

StateMachine::PlayingState StateMachine::next(int layer) const {
    if (!inTransition(layer)) return {};
    const Playing& p = mLayers[static_cast<std::size_t>(layer)].next;
    return {p.state, p.time, stateLength(layer, p), stateSpeed(layer, p)};
}

bool StateMachine::inTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && mLayers[static_cast<std::size_t>(layer)].fading;
}

float StateMachine::transitionProgress(int layer) const {
    if (!inTransition(layer)) return 0;
    const Layer& l = mLayers[static_cast<std::size_t>(layer)];
    return std::clamp(l.fadeElapsed / l.fadeDuration, 0.0f, 1.0f);
}

float StateMachine::layerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? mLayers[static_cast<std::size_t>(layer)].weight : 0;
}

void StateMachine::setLayerWeight(int layer, float weight) {
    if (layer > 0 && layer < layerCount())
        mLayers[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Lists the current state's clips, then the incoming state's, and returns how many entries were
// written. The layer's own weight is not included. Both states' motions together must fit in the
// array.
int StateMachine::samples(int layer, std::array<ClipSample, kMaxLayerSamples>& out) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    const Layer& l = mLayers[static_cast<std::size_t>(layer)];
    const float f = transitionProgress(layer);
    int n = 0;
    auto emit = [&](const Playing& p, float weight) {
        if (weight <= 0) return;
        const StateDef& s = def(layer, p.state);
        const float phase = s.loop ? wrap01(p.time) : std::clamp(p.time, 0.0f, 1.0f);
        for (int i = 0; i < p.count; ++i) {
            const int clip = s.blend.type == BlendType::None
                                 ? s.clip
                                 : s.blend.motions[static_cast<std::size_t>(i)].clip;
            // With a fade at 0.25 into a blend of 0.6 and 0.4, the old clip gets 0.75 and the new
            // ones 0.15 and 0.1, which sums to 1. Zero weights are skipped to save sampling clips
            // that would not show.
            const float w = weight * p.weights[static_cast<std::size_t>(i)];
            if (w <= 0) continue;
            out[static_cast<std::size_t>(n++)] = {
                clip, mController->clips[static_cast<std::size_t>(clip)].pose, phase, w};
        }
    };
    emit(l.current, 1 - f);
    if (l.fading) emit(l.next, f);
    return n;
}

}  // namespace engine::anim
