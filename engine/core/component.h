#pragma once
// A component: behaviour attached to a GameObject. The engine calls its hooks in the frame
// order of World::frame; hooks of inactive objects and disabled components are never called.
// A component owns its delayed calls and timed sequences, which end when it is destroyed.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/hooks.h"
#include "engine/core/ref.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Sequence;
using SequenceId = std::uint64_t;

namespace physics {
class Collider;
struct Collision;
}  // namespace physics
namespace anim {
struct RootMotion;
}
namespace fx {
struct ParticleCollision;
}

class Component {
  public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *mObject; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;

    bool enabled() const { return mEnabled; }
    void setEnabled(bool on);
    // Enabled on an object active in the hierarchy (its enabled hook has run, its disabled hook
    // not yet), and not destroyed.
    bool isActiveAndEnabled() const;
    bool destroyed() const { return mDestroyed; }
    Lifetime& lifetime() { return mLifetime; }
    const Lifetime& lifetime() const { return mLifetime; }

    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;

    // Named operations: what a delayed call or a message by name runs.
    void defineOperation(std::string name, std::function<void()> fn);
    void defineMessage(std::string name, std::function<void(const std::any&)> fn);
    bool handles(std::string_view name) const;
    // Runs the named operation now; false when this component has none by that name.
    bool callOperation(std::string_view name, const std::any& arg = {});

    // Delayed calls in scaled game time: they wait while the time scale is 0.
    void invoke(std::string_view operation, float delaySeconds);
    void invoke(std::string name, float delaySeconds, std::function<void()> fn);
    void invokeRepeating(std::string_view operation, float delaySeconds, float rateSeconds);
    void invokeRepeating(std::string name, float delaySeconds, float rateSeconds,
                         std::function<void()> fn);
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    bool isInvoking(std::string_view name) const;
    bool isInvoking() const;

    // Starts a timed sequence owned by this component; its first part runs at once.
    SequenceId startSequence(Sequence sequence);
    void stopSequence(SequenceId id);
    void stopAllSequences();

    // ---- hooks, called by the engine ----
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onAfterMovement() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(physics::Collider&) {}
    virtual void onTriggerStay(physics::Collider&) {}
    virtual void onTriggerExit(physics::Collider&) {}
    virtual void onCollisionEnter(const physics::Collision&) {}
    virtual void onCollisionStay(const physics::Collision&) {}
    virtual void onCollisionExit(const physics::Collision&) {}
    virtual void onRootMotion(const anim::RootMotion&) {}
    virtual void onIkPass(int /*layer*/) {}
    virtual void onParticleCollision(const fx::ParticleCollision&) {}

    // Which list hooks the concrete class T overrides.
    template <class T>
    static constexpr HookMask hooksOf();

  private:
    friend class GameObject;
    friend class World;
    friend class HookList;
    void refreshLive();
    void beginDestroy();

    GameObject* mObject = nullptr;
    Lifetime mLifetime;
    HookMask mHooks = 0;
    bool mEnabled = true;
    bool mCreated = false;
    bool mStarted = false;
    bool mLive = false;
    bool mStartPending = false;
    bool mDestroyed = false;
    std::int32_t mSlot[kHookCount] = {-1, -1, -1};
    std::int32_t mStartSlot = -1;
    // Shared, so a call holds the operation alive (it may redefine itself) without copying
    // it: messages sent every physics step allocate nothing.
    struct NamedOperation {
        std::string name;
        std::shared_ptr<const std::function<void(const std::any&)>> fn;
    };
    std::vector<NamedOperation> mOperations;
};

template <class T>
constexpr HookMask Component::hooksOf() {
    HookMask m = 0;
    if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>)
        m |= hookBit(Hook::Frame);
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>)
        m |= hookBit(Hook::PhysicsStep);
    if constexpr (!std::is_same_v<decltype(&T::onAfterMovement), void (Component::*)()>)
        m |= hookBit(Hook::AfterMovement);
    return m;
}

}  // namespace engine

#include "engine/core/game_object.h"

namespace engine {
// Template members of GameObject and Component, defined once both classes are complete.
template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned), Component::hooksOf<T>());
    return ref;
}

template <class T>
T* GameObject::getComponent() const {
    const void* key = &lookupKey<T>;
    for (const Lookup& l : mLookups)
        if (l.key == key) return static_cast<T*>(l.found);
    T* found = nullptr;
    for (const auto& c : mComponents)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) {
            found = t;
            break;
        }
    mLookups.push_back({key, found});
    return found;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : mComponents)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !mActiveInHierarchy) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* child : mTransform.children())
        if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !mActiveInHierarchy) return out;
    for (T* t : getComponents<T>())
        out.push_back(t);
    for (Transform* child : mTransform.children())
        for (T* t : child->gameObject().getComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    return out;
}

template <class T, class Fn>
void GameObject::forEachComponentInChildren(Fn&& fn, bool includeInactive) const {
    if (!includeInactive && !mActiveInHierarchy) return;
    for (const auto& c : mComponents)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) fn(*t);
    for (Transform* child : mTransform.children())
        child->gameObject().forEachComponentInChildren<T>(fn, includeInactive);
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const Transform* t = &mTransform; t; t = t->parent())
        if (T* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::getComponent() const {
    return mObject->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return mObject->getComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent() const {
    return mObject->getComponentInParent<T>();
}
}  // namespace engine
