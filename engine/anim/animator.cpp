/*
 * Ties a state machine to its game object. Parameter and state calls go to mMachine by the hash of
 * a name, and a parameter or state that cannot be used ends in a log warning. In a frame, update
 * advances the machine and fills mRootMotion, deliverRootMotion applies it and shows it to the
 * other components, and runIkPass lets them set IK targets. The order counts, as each step works
 * on what the one before left. AnimationSystem makes these calls between onEnable and onDisable.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/anim/animation_system.h"
#include "engine/anim/controller_loader.h"
#include "engine/core/world.h"

namespace engine::anim {

using Access = StateMachine::Access;

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    mMachine.setController(std::move(controller));
}

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    mMachine.setController(std::move(controller));
    // Clears the last motion, so that nothing from the old controller is left to deliver.
    mRootMotion = RootMotion{};
}

bool Animator::loadController(const std::string& path) {
    // On failure the error is logged and the current controller stays in place.
    ControllerLoadResult result = loadControllerFile(path);
    if (!result) {
        world().log().error(result.error);
        return false;
    }
    setController(std::move(result.controller));
    return true;
}

// ---- parameters ----

void Animator::report(Access access, int id, std::string_view name, std::string_view type) const {
    if (access == Access::Ok) return;
    // One warning per parameter id, whatever the reason, so a script that repeats a bad call every
    // frame does not flood the log. After a "no parameter" warning, a type mismatch on the same id
    // is silent too.
    if (std::find(mWarned.begin(), mWarned.end(), id) != mWarned.end()) return;
    mWarned.push_back(id);
    // Calls by id have no name to show, so they are reported as "#" and the number.
    const std::string who = name.empty() ? "#" + std::to_string(id) : "'" + std::string(name) + "'";
    if (access == Access::Missing)
        world().log().warn("Animator on '{}': no parameter {}", gameObject().name(), who);
    else
        world().log().warn("Animator on '{}': parameter {} is not a {}", gameObject().name(), who,
                           type);
}

void Animator::setFloat(std::string_view name, float value) {
    // The hash is both the lookup key and the id remembered for warnings, so calls by name and by
    // id share one warning.
    const int id = stringToHash(name);
    report(mMachine.setFloat(id, value), id, name, "float");
}
void Animator::setFloat(int id, float value) {
    report(mMachine.setFloat(id, value), id, {}, "float");
}
void Animator::setFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    const int id = stringToHash(name);
    report(mMachine.setFloat(id, value, dampTime, deltaTime), id, name, "float");
}
void Animator::setFloat(int id, float value, float dampTime, float deltaTime) {
    report(mMachine.setFloat(id, value, dampTime, deltaTime), id, {}, "float");
}
float Animator::getFloat(std::string_view name) const {
    // Starts at 0 so that a read that leaves it unset still returns a defined value; the other
    // getters do the same.
    float v = 0;
    const int id = stringToHash(name);
    report(mMachine.getFloat(id, v), id, name, "float");
    return v;
}
float Animator::getFloat(int id) const {
    float v = 0;
    report(mMachine.getFloat(id, v), id, {}, "float");
    return v;
}

void Animator::setBool(std::string_view name, bool value) {
    const int id = stringToHash(name);
    report(mMachine.setBool(id, value), id, name, "bool");
}
void Animator::setBool(int id, bool value) {
    report(mMachine.setBool(id, value), id, {}, "bool");
}
bool Animator::getBool(std::string_view name) const {
    bool v = false;
    const int id = stringToHash(name);
    report(mMachine.getBool(id, v), id, name, "bool");
    return v;
}
bool Animator::getBool(int id) const {
    bool v = false;
    report(mMachine.getBool(id, v), id, {}, "bool");
    return v;
}

void Animator::setInteger(std::string_view name, int value) {
    const int id = stringToHash(name);
    report(mMachine.setInt(id, value), id, name, "int");
}
void Animator::setInteger(int id, int value) {
    report(mMachine.setInt(id, value), id, {}, "int");
}
int Animator::getInteger(std::string_view name) const {
    int v = 0;
    const int id = stringToHash(name);
    report(mMachine.getInt(id, v), id, name, "int");
    return v;
}
int Animator::getInteger(int id) const {
    int v = 0;
    report(mMachine.getInt(id, v), id, {}, "int");
    return v;
}

void Animator::setTrigger(std::string_view name) {
    const int id = stringToHash(name);
    report(mMachine.setTrigger(id, true), id, name, "trigger");
}
void Animator::setTrigger(int id) {
    report(mMachine.setTrigger(id, true), id, {}, "trigger");
}
void Animator::resetTrigger(std::string_view name) {
    const int id = stringToHash(name);
    report(mMachine.setTrigger(id, false), id, name, "trigger");
}
void Animator::resetTrigger(int id) {
    report(mMachine.setTrigger(id, false), id, {}, "trigger");
}

// ---- states ----

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    // Unlike parameter warnings, this one is logged at every failed call.
    if (!mMachine.play(layer, stringToHash(state), normalizedTime))
        world().log().warn("Animator on '{}': no state '{}' to play", gameObject().name(), state);
}

void Animator::crossFade(std::string_view state, float seconds, int layer,
                         float normalizedTimeOffset) {
    if (!mMachine.crossFade(layer, stringToHash(state), seconds, normalizedTimeOffset))
        world().log().warn("Animator on '{}': no state '{}' to cross-fade to", gameObject().name(),
                           state);
}

int Animator::layerIndex(std::string_view name) const {
    // Without a controller the answer is -1.
    return controller() ? controller()->findLayer(name) : -1;
}

std::string_view Animator::layerName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return controller()->layers[static_cast<std::size_t>(layer)].name;
}

AnimatorStateInfo Animator::info(int layer, const StateMachine::PlayingState& p) const {
    // A negative index means that no state is playing in this slot, and the caller gets a
    // default-constructed info.
    if (p.state < 0) return {};
    const StateDef& s = controller()
                            ->layers[static_cast<std::size_t>(layer)]
                            .states[static_cast<std::size_t>(p.state)];
    return {s.name, s.hash, p.time, p.length, p.speed, s.loop};
}

AnimatorStateInfo Animator::currentStateInfo(int layer) const {
    return info(layer, mMachine.current(layer));
}

AnimatorStateInfo Animator::nextStateInfo(int layer) const {
    return info(layer, mMachine.next(layer));
}

// ---- the frame ----

void Animator::update(float dt) {
    // Must come first: the root velocity and turn speed below are read from the machine after it
    // has advanced.
    mMachine.advance(dt, mSpeed);
    const Quat rotation = transform().rotation();
    // Turns the velocity from the object's own space into world space, with the rotation it has
    // before this frame's turn. At 3 units a second and a dt of 1/60, deltaPosition is 0.05 long.
    mRootMotion.velocity = rotation * mMachine.rootVelocity();
    mRootMotion.deltaPosition = mRootMotion.velocity * dt;
    const float turn = mMachine.rootTurnSpeed() * dt;
    // No turn gives the exact identity, which lets applyBuiltinRootMotion skip the write by
    // comparing.
    mRootMotion.deltaRotation = turn != 0 ? angleAxis(turn, axis::up) : identityRotation();
    mRootMotion.deltaTime = dt;
    mRootMotion.animator = this;
}

void Animator::applyBuiltinRootMotion() {
    Transform& t = transform();
    if (mRootMotion.deltaPosition != Vec3(0))
        t.setPosition(t.position() + mRootMotion.deltaPosition);
    // The delta is multiplied on the left, so the turn is about the world's up axis even when the
    // object is tilted.
    if (mRootMotion.deltaRotation != identityRotation())
        t.setRotation(mRootMotion.deltaRotation * t.rotation());
}

void Animator::deliverRootMotion() {
    // The built-in move needs root motion switched on and no script handling it. The hooks below
    // are called in either case, and after the move, so they see the object's new place.
    if (!mHandledByScript && mApplyRootMotion) applyBuiltinRootMotion();
    const auto& components = gameObject().components();
    // By index: a hook may add components to the object.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        // Skips empty slots, this animator itself and disabled components.
        if (c && c != this && c->isActiveAndEnabled()) c->onRootMotion(mRootMotion);
    }
}

void Animator::runIkPass() {
    const AnimatorController* c = controller();
    if (!c) return;
    bool reset = false;
    for (int layer = 0; layer < layerCount(); ++layer) {
        if (!c->layers[static_cast<std::size_t>(layer)].ikPass) continue;
        // Weights are cleared once, just before the first layer with an IK pass, so a target that
        // no hook sets this frame has no pull. If layers 0 and 2 have the pass, what hooks set for
        // layer 0 is still there for layer 2. With no such layer the weights are left alone.
        if (!reset) {
            for (IkTarget& t : mIk)
                t.positionWeight = t.rotationWeight = 0;
            mLookAtWeight = 0;
            reset = true;
        }
        const auto& components = gameObject().components();
        // Size and enabled state are read again at each step, as a hook may add components or
        // disable this animator, which ends the calls.
        for (std::size_t i = 0; i < components.size() && isActiveAndEnabled(); ++i) {
            Component* comp = components[i].get();
            if (comp && comp != this && comp->isActiveAndEnabled()) comp->onIkPass(layer);
        }
    }
}

void Animator::setBodyPose(const Vec3& position, const Quat& rotation) {
    // While this is set, bodyPosition and bodyRotation return the stored pose instead of one
    // worked out from the transform.
    mHasBodyPose = true;
    mBodyPosition = position;
    mBodyRotation = rotation;
}

Vec3 Animator::bodyPosition() const {
    if (mHasBodyPose) return mBodyPosition;
    // With no pose given, the hips are taken to be at rest height along the object's own up axis,
    // so the point leans with a tilted object.
    return transform().position() + transform().up() * restHipsHeight();
}

Quat Animator::bodyRotation() const {
    return mHasBodyPose ? mBodyRotation : transform().rotation();
}

void Animator::onEnable() {
    // Creates the system if the world has none yet.
    world().ensureSystem<AnimationSystem>().add(*this);
}

void Animator::onDisable() {
    // Only looks the system up, so disabling never creates one, and does nothing if it is absent.
    if (auto* s = world().system<AnimationSystem>()) s->remove(*this);
}

}  // namespace engine::anim
