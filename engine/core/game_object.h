#pragma once
// A GameObject: a named, tagged node of the scene with a Transform and an ordered list of
// components. Objects are made and destroyed through their World; references to them are
// Ref<GameObject>, which go empty once the object is destroyed.

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class Component;
class World;

class GameObject {
  public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    World& world() const { return mWorld; }
    Transform& transform() { return mTransform; }
    const Transform& transform() const { return mTransform; }

    const std::string& name() const { return mName; }
    void setName(std::string name) { mName = std::move(name); }
    const std::string& tag() const { return mTag; }
    void setTag(std::string tag) { mTag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return mTag == tag; }
    int layer() const { return mLayer; }
    // Layers run 0..31; anything else is refused and logged.
    void setLayer(int layer);
    // Layer changes of every object so far, so a system can tell that none happened.
    static std::uint64_t layerChanges() { return sLayerChanges; }
    // Components added to or removed from any object so far, likewise.
    static std::uint64_t componentChanges() { return sComponentChanges; }

    bool activeSelf() const { return mActiveSelf; }
    bool activeInHierarchy() const { return mActiveInHierarchy; }
    void setActive(bool active);
    bool destroyed() const { return mDestroyed; }
    // Survives scene loads (only meaningful on a root object).
    bool persistent() const { return mPersistent; }

    Lifetime& lifetime() { return mLifetime; }
    const Lifetime& lifetime() const { return mLifetime; }
    Ref<GameObject> ref() { return Ref<GameObject>(this); }

    template <class T, class... Args>
    T& addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    // Calls fn(T&) for each of them, in the same order, without gathering a list.
    template <class T, class Fn>
    void forEachComponentInChildren(Fn&& fn, bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }

    // Calls the operation `name` on every enabled component of this object that handles it.
    // Returns whether any did; no receiver is not an error.
    bool sendMessage(std::string_view name, const std::any& arg = {});
    // The same for this object and all its active descendants.
    bool broadcastMessage(std::string_view name, const std::any& arg = {});

  private:
    friend class World;
    friend class Component;
    friend class Transform;
    GameObject(World& world, std::string name);
    void attach(std::unique_ptr<Component> c, std::uint8_t hooks);
    void refreshHierarchyActive();
    // Forgets what getComponent found; called whenever a component comes or goes.
    void forgetLookups() const { mLookups.clear(); }

    // What getComponent<T> last answered for each type asked of this object (null included),
    // so the hot per-frame lookups are a short scan of a few pointers instead of a cast of
    // every component. The key is the address of lookupKey<T>, one per type in the program.
    template <class T>
    static inline constexpr char lookupKey = 0;
    struct Lookup {
        const void* key;
        void* found;
    };

    World& mWorld;
    Transform mTransform;
    std::string mName;
    std::string mTag = "Untagged";
    int mLayer = 0;
    static inline std::uint64_t sLayerChanges = 0;
    static inline std::uint64_t sComponentChanges = 0;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = true;
    bool mDestroyed = false;
    bool mDestroyQueued = false;
    bool mPersistent = false;
    std::int32_t mIndex = -1;
    Lifetime mLifetime;
    std::vector<std::unique_ptr<Component>> mComponents;
    mutable std::vector<Lookup> mLookups;
};

}  // namespace engine

#include "engine/core/component.h"
