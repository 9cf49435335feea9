#pragma once
// The base of every behaviour the BehaviourManager runs. A behaviour is an ordinary component
// on the hero; the manager hands the current one (or the one overriding it) each physics
// step and after-movement pass, so a behaviour that is not current gets no step at all.
// Behaviours do their moving in localPhysicsStep, never in their own onPhysicsStep, which
// would run whether they are current or not. Each concrete class has its own behaviour
// code, a non-zero int that the manager uses for registering, the temporary lock and the
// is-current test.

#include <string_view>

#include "engine/core/component.h"

namespace kits::behaviour {

class BehaviourManager;

class GenericBehaviour : public engine::Component {
  public:
    // The code is derived from the concrete class the first time it is asked for.
    GenericBehaviour() = default;
    // The code is derived from `codeName`, for behaviours that want a code stable across builds.
    explicit GenericBehaviour(std::string_view codeName);

    int behaviourCode() const;
    // Non-zero and stable across runs for the same name.
    static int codeFor(std::string_view name);

    // Id of the animator's speed parameter; 0 until the manager has taken the subscription.
    int speedParameterId() const { return mSpeedParameterId; }
    // The manager this behaviour subscribed to, or else the one on its own object or a parent.
    BehaviourManager* behaviourManager() const;

    // Called by the manager, once per physics step, while this behaviour is the one it runs.
    virtual void localPhysicsStep() {}
    // Called by the manager in the after-movement phase while this behaviour is the one it runs.
    virtual void localAfterMovement() {}
    // This behaviour was current and another behaviour has started to override it.
    virtual void onOverride() {}
    // The last behaviour overriding this one has let go; it runs again.
    virtual void onOverrideEnd() {}

  private:
    friend class BehaviourManager;
    mutable int mCode = 0;
    int mSpeedParameterId = 0;
    engine::Ref<BehaviourManager> mManager;
};

}  // namespace kits::behaviour
