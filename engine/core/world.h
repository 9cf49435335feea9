#pragma once
// The World runs one game: it owns the objects of the loaded scene (and the persistent ones),
// time, the delayed calls and sequences, the scenes, the templates, the engine systems and
// the services (log, random source, preference store, device). World::frame spells out the
// order of a frame once; everything a component may rely on about order is fixed there.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/delayed_calls.h"
#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/hooks.h"
#include "engine/core/log.h"
#include "engine/core/preference_store.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/sequence_scheduler.h"
#include "engine/core/system.h"
#include "engine/core/template_library.h"
#include "engine/core/time.h"

namespace engine {

struct WorldOptions {
    std::uint64_t seed = 1;
    double fixedStep = 0.02;
    bool headless = true;
    Log::Options log;
};

class World {
  public:
    explicit World(const WorldOptions& options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- objects ----
    GameObject& createObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Destroys at the end of this frame, or after `delaySeconds` of scaled time.
    void destroy(GameObject& object, float delaySeconds = 0);
    void destroy(Component& component);
    // Destroys now. Memory is released at the end of the frame, so a component may destroy
    // its own object from inside one of its hooks or sequences.
    void destroyImmediate(GameObject& object);
    void keepAcrossLoads(GameObject& object);

    // The first active object with this name; a name with '/' is a path from a root object.
    GameObject* find(std::string_view nameOrPath) const;
    // Like find, but also sees inactive objects.
    GameObject* findIncludingInactive(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findComponent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const;
    std::vector<GameObject*> roots() const;
    std::size_t objectCount() const { return mLiveObjects; }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return mObjects; }

    TemplateLibrary& templates() { return mTemplates; }
    SceneManager& scenes() { return mScenes; }
    const SceneManager& scenes() const { return mScenes; }

    // ---- time ----
    const Time& time() const { return mTime; }
    void setTimeScale(float scale);
    void setFixedStep(double seconds);
    // Runs one frame of `realSeconds`.
    void frame(double realSeconds);
    // The plan of the last frame's physics steps.
    StepPlan lastStepPlan() const { return mLastPlan; }

    DelayedCalls& delayedCalls() { return mDelayed; }
    SequenceScheduler& sequences() { return mSequences; }

    // ---- systems and services ----
    template <class T, class... Args>
    T& addSystem(Args&&... args);
    template <class T>
    T* system() const;
    // The system of type T, added (made from the World, or default) if there is none yet.
    template <class T>
    T& ensureSystem();

    Log& log() { return *mLog; }
    Random& random() { return mRandom; }
    PreferenceStore& prefs() { return *mPrefs; }
    void setPrefs(std::unique_ptr<PreferenceStore> store);
    Device& device() { return *mDevice; }
    void setDevice(std::unique_ptr<Device> device);
    bool headless() const { return mHeadless; }

    // Counters of the hooks called, for benchmarks and tests.
    std::uint64_t hookCalls() const { return mHookCalls; }

    // Tears down every object of the current scene (not the persistent ones) now.
    void unloadSceneObjects();

    // While a batch is open, components added to objects are created only when it closes, so
    // a scene or template is whole before any of its components' created hooks run.
    void beginBatch() { ++mBatchDepth; }
    void endBatch();

  private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;

    void registerLive(Component& c);
    void unregisterLive(Component& c);
    void destroyNow(GameObject& object);
    void releaseGraveyard();

    // The frame's phases, in order.
    void phaseScenes();
    void phaseInput();
    void phaseStart();
    void phasePhysics();
    void phaseFrameHooks();
    void phaseDelayed();
    void phaseAnimation();
    void phaseAfterMovement();
    void phaseEndOfFrame();
    void runHook(Hook hook);

    std::unique_ptr<Log> mLog;
    Random mRandom;
    std::unique_ptr<PreferenceStore> mPrefs;
    std::unique_ptr<Device> mDevice;
    bool mHeadless;

    Time mTime;
    FixedStepClock mClock;
    StepPlan mLastPlan;
    DelayedCalls mDelayed;
    SequenceScheduler mSequences;
    SceneManager mScenes;
    TemplateLibrary mTemplates;

    std::vector<std::unique_ptr<GameObject>> mObjects;
    std::vector<std::unique_ptr<GameObject>> mGraveyard;
    std::vector<std::unique_ptr<Component>> mComponentGraveyard;
    std::vector<Ref<GameObject>> mPendingDestroy;
    std::vector<Ref<Component>> mPendingComponentDestroy;
    HookList mHooks[kHookCount];
    std::vector<Component*> mStartQueue;
    std::uint64_t mHookCalls = 0;
    std::size_t mLiveObjects = 0;
    std::size_t mDeadObjects = 0;  // destroyed, still in mObjects until the frame ends
    int mBatchDepth = 0;
    std::vector<Ref<Component>> mBatched;

    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<System> system;
    };
    void insertSystem(SystemEntry entry);
    // Calls fn on every system in order; systems added meanwhile join after the walk.
    template <class Fn>
    void forEachSystem(Fn&& fn);
    std::vector<SystemEntry> mSystems;
    std::vector<SystemEntry> mNewSystems;
    int mSystemWalks = 0;
};

template <class Fn>
void World::forEachSystem(Fn&& fn) {
    ++mSystemWalks;
    for (auto& e : mSystems)
        fn(*e.system);
    if (--mSystemWalks == 0 && !mNewSystems.empty()) {
        auto added = std::move(mNewSystems);
        mNewSystems.clear();
        for (auto& e : added)
            insertSystem(std::move(e));
    }
}

template <class T>
T* World::findComponent(bool includeInactive) const {
    for (const auto& o : mObjects) {
        if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
        if (T* c = o->getComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::findComponents(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& o : mObjects) {
        if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
        for (T* c : o->getComponents<T>())
            out.push_back(c);
    }
    return out;
}

template <class T, class... Args>
T& World::addSystem(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    SystemEntry entry{std::type_index(typeid(T)), std::move(owned)};
    if (mSystemWalks > 0)
        mNewSystems.push_back(std::move(entry));  // joins once the walk is over
    else
        insertSystem(std::move(entry));
    return ref;
}

template <class T>
T* World::system() const {
    for (const auto* list : {&mSystems, &mNewSystems})
        for (const auto& e : *list)
            if (e.type == std::type_index(typeid(T))) return static_cast<T*>(e.system.get());
    for (const auto* list : {&mSystems, &mNewSystems})
        for (const auto& e : *list)
            if (auto* t = dynamic_cast<T*>(e.system.get())) return t;
    return nullptr;
}

template <class T>
T& World::ensureSystem() {
    if (T* t = system<T>()) return *t;
    if constexpr (std::is_constructible_v<T, World&>)
        return addSystem<T>(*this);
    else
        return addSystem<T>();
}

}  // namespace engine
