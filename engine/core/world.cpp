/*
 * Runs the frame loop and the lifetime of objects, components and systems. A component that goes
 * live waits in the start queue, and once its onStart has run it joins the hook lists that runHook
 * walks in the later phases. Destruction has two steps: destroyNow runs the hooks and flags the
 * object, then releaseGraveyard frees the memory, normally at the end of the frame. Systems are
 * kept sorted by their order and are called between the component hooks, phase by phase.
 */
#include "engine/core/world.h"

#include <algorithm>

namespace engine {

World::World(const WorldOptions& options)
    : mLog(std::make_unique<Log>(options.log)),
      mRandom(options.seed),
      mPrefs(std::make_unique<MemoryPreferenceStore>()),
      mDevice(std::make_unique<HeadlessDevice>()),
      mHeadless(options.headless),
      mClock(options.fixedStep),
      mScenes(*this),
      mTemplates(*this) {
    mTime.fixedDeltaTime = static_cast<float>(options.fixedStep);
    // The sequences get the address of mTime, which stays put because a World cannot be copied or
    // moved.
    mSequences.setTime(&mTime);
    // mLog is the first member declared, so it is destroyed after the device that was given this
    // pointer.
    mDevice->setLog(mLog.get());
}

World::~World() {
    // Tear down every object, persistent ones too, while the systems still exist.
    for (auto& o : mObjects)
        o->mPersistent = false;
    // This call passes over persistent roots, which is why the flags are cleared first.
    unloadSceneObjects();
    releaseGraveyard();
    mNewSystems.clear();
    mSystems.clear();
}

void World::setPrefs(std::unique_ptr<PreferenceStore> store) {
    // A null store is ignored, so prefs() still has one to return.
    if (store) mPrefs = std::move(store);
}

void World::setDevice(std::unique_ptr<Device> device) {
    if (!device) return;
    mDevice = std::move(device);
    // The constructor gave the log to the device just replaced, so the new one needs it too.
    mDevice->setLog(mLog.get());
}

// ---- objects ----

GameObject& World::createObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& obj = *owned;
    // The index is the object's place in mObjects; releaseGraveyard renumbers it when dead objects
    // leave the list.
    obj.mIndex = static_cast<std::int32_t>(mObjects.size());
    mObjects.push_back(std::move(owned));
    ++mLiveObjects;
    // With false the local values are kept, so a new object starts at its parent's pose and not at
    // the world origin.
    if (parent) obj.transform().setParent(parent, false);
    return obj;
}

// A delay only postpones the queueing. With time at 10 and a delay of 2, the call falls due in the
// first frame whose time reaches 12, queues the object then, and phaseEndOfFrame destroys it in
// that same frame. The Ref covers an object that has died in the meantime.
void World::destroy(GameObject& object, float delaySeconds) {
    if (object.mDestroyed) return;
    if (delaySeconds > 0) {
        Ref<GameObject> ref(object);
        mDelayed.add(&object, "destroy", mTime.time + delaySeconds, -1.0, [this, ref] {
            if (GameObject* o = ref.get()) destroy(*o);
        });
        return;
    }
    if (object.mDestroyQueued) return;
    object.mDestroyQueued = true;
    mPendingDestroy.emplace_back(object);
}

void World::destroy(Component& component) {
    if (component.mDestroyed) return;
    // The component is only queued here: a live one keeps getting its hooks until releaseGraveyard
    // ends it.
    mPendingComponentDestroy.emplace_back(component);
}

void World::destroyImmediate(GameObject& object) {
    destroyNow(object);
}

void World::destroyNow(GameObject& object) {
    if (object.mDestroyed) return;
    // Children first, so a parent's destroyed hook still sees a consistent world.
    while (!object.transform().children().empty())
        destroyNow(object.transform().children().back()->gameObject());
    // Disable hooks run while the object still reads as active...
    for (std::size_t i = 0; i < object.mComponents.size(); ++i) {
        Component& c = *object.mComponents[i];
        if (c.mLive) {
            // The flag and the lists are cleared before the hook runs, so onDisable already sees
            // the component as not live and no later phase calls it.
            c.mLive = false;
            unregisterLive(c);
            c.onDisable();
        }
    }
    object.mDestroyed = true;
    object.mActiveInHierarchy = false;
    for (std::size_t i = 0; i < object.mComponents.size(); ++i)
        object.mComponents[i]->beginDestroy();
    mDelayed.cancelAll(&object);
    object.mLifetime.end();
    // Leaving the parent's child list is also what lets the parent's loop over its children come
    // to an end.
    object.transform().detachFromParent();
    // It stays in the list, flagged, until the end of the frame: walks of the list never meet
    // a hole, and nothing under a hook loses its memory.
    --mLiveObjects;
    ++mDeadObjects;
}

void World::keepAcrossLoads(GameObject& object) {
    Transform& root = object.transform().root();
    // Only roots are tested when a scene unloads, so the flag goes on the root and the whole tree
    // survives with it.
    root.gameObject().mPersistent = true;
}

void World::releaseGraveyard() {
    if (!mPendingComponentDestroy.empty()) {
        std::vector<GameObject*> trimmed;
        for (auto& ref : mPendingComponentDestroy)
            if (Component* c = ref.get()) {
                trimmed.push_back(&c->gameObject());
                c->beginDestroy();
            }
        mPendingComponentDestroy.clear();
        // Objects are only freed below, so these pointers hold through the hooks above.
        for (GameObject* o : trimmed) {
            if (o->mDestroyed) continue;
            auto& cs = o->mComponents;
            // Dead components move out first and the emptied slots are erased next, so their
            // destructors run when the object's list is whole again.
            for (auto& c : cs)
                if (c && c->mDestroyed) mComponentGraveyard.push_back(std::move(c));
            cs.erase(std::remove(cs.begin(), cs.end(), nullptr), cs.end());
            ++GameObject::sComponentChanges;
        }
        mComponentGraveyard.clear();
    }
    if (mDeadObjects == 0) return;
    // Keep creation order: finds and scene walks stay deterministic.
    auto firstDead = std::stable_partition(mObjects.begin(), mObjects.end(),
                                           [](const auto& o) { return !o->mDestroyed; });
    // With A, B and C in the list and B dead, A and C stay with indices 0 and 1. B is freed last,
    // once the list and the indices agree.
    mGraveyard.insert(mGraveyard.end(), std::make_move_iterator(firstDead),
                      std::make_move_iterator(mObjects.end()));
    mObjects.erase(firstDead, mObjects.end());
    for (std::size_t i = 0; i < mObjects.size(); ++i)
        mObjects[i]->mIndex = static_cast<std::int32_t>(i);
    mDeadObjects = 0;
    mGraveyard.clear();
}

void World::unloadSceneObjects() {
    forEachSystem([&](System& s) { s.sceneUnloading(*this); });
    // A copy of the roots is walked. Hooks may destroy other roots on the way, but those stay
    // allocated and destroyNow returns at once for them.
    const auto roots = this->roots();
    for (GameObject* r : roots)
        if (!r->mPersistent) destroyNow(*r);
    mStartQueue.erase(std::remove(mStartQueue.begin(), mStartQueue.end(), nullptr),
                      mStartQueue.end());
}

void World::endBatch() {
    // Only the outermost close goes on: a depth of 2 drops to 1 and returns, 1 drops to 0 and
    // creates the components. A close without an open batch does nothing.
    if (mBatchDepth == 0 || --mBatchDepth > 0) return;
    // Creating may open new batches (a template made in a created hook): take the list.
    auto batched = std::move(mBatched);
    mBatched.clear();
    for (auto& ref : batched)
        if (Component* c = ref.get()) c->refreshLive();
}

namespace {
// A plain name matches an object at any depth, the earliest created first. For "rig/arm/hand" the
// head "rig" must be a root and "arm/hand" is looked up below it; if that is absent, or inactive
// when only active objects count, the next root named "rig" is tried.
GameObject* findIn(const std::vector<std::unique_ptr<GameObject>>& objects,
                   std::string_view nameOrPath, bool includeInactive) {
    const auto slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (const auto& o : objects)
            if (!o->destroyed() && (includeInactive || o->activeInHierarchy()) &&
                o->name() == nameOrPath)
                return o.get();
        return nullptr;
    }
    const std::string_view head = nameOrPath.substr(0, slash);
    for (const auto& o : objects) {
        if (o->destroyed() || o->transform().parent() || o->name() != head) continue;
        Transform* t = o->transform().find(nameOrPath.substr(slash + 1));
        if (t && (includeInactive || t->gameObject().activeInHierarchy())) return &t->gameObject();
    }
    return nullptr;
}
}  // namespace

GameObject* World::find(std::string_view nameOrPath) const {
    return findIn(mObjects, nameOrPath, false);
}

GameObject* World::findIncludingInactive(std::string_view nameOrPath) const {
    return findIn(mObjects, nameOrPath, true);
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (const auto& o : mObjects)
        if (!o->destroyed() && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : mObjects)
        if (!o->destroyed() && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (const auto& o : mObjects)
        if (!o->destroyed() && !o->transform().parent()) out.push_back(o.get());
    return out;
}

void World::insertSystem(SystemEntry entry) {
    const int order = entry.system->order();
    // Inserting before the first greater order keeps systems of equal order in the order they were
    // added.
    auto at = std::find_if(mSystems.begin(), mSystems.end(),
                           [order](const SystemEntry& e) { return e.system->order() > order; });
    mSystems.insert(at, std::move(entry));
}

// ---- hook lists ----

void World::registerLive(Component& c) {
    // A component not yet started gets no hooks: it is queued once, and phaseStart calls back here
    // after onStart. One enabled again later goes straight into the lists.
    if (!c.mStarted) {
        if (!c.mStartPending) {
            c.mStartPending = true;
            mStartQueue.push_back(&c);
        }
        return;
    }
    for (int h = 0; h < kHookCount; ++h)
        if (c.mHooks & hookBit(static_cast<Hook>(h))) mHooks[h].add(&c, static_cast<Hook>(h));
}

void World::unregisterLive(Component& c) {
    for (int h = 0; h < kHookCount; ++h)
        mHooks[h].remove(&c, static_cast<Hook>(h));
    if (c.mStartPending) {
        auto it = std::find(mStartQueue.begin(), mStartQueue.end(), &c);
        // The slot is emptied, not erased, because phaseStart may be walking the queue by index.
        if (it != mStartQueue.end()) *it = nullptr;
        c.mStartPending = false;
    }
}

// ---- time ----

void World::setTimeScale(float scale) {
    // Negative scales become 0, which stops scaled time while unscaled time runs on.
    mTime.timeScale = scale < 0 ? 0 : scale;
}

void World::setFixedStep(double seconds) {
    if (seconds <= 0) {
        mLog->warn("Physics step {} is not positive; kept {}", seconds, mClock.step());
        return;
    }
    mClock.setStep(seconds);
    mTime.fixedDeltaTime = static_cast<float>(mClock.step());
}

// ---- the frame ----

void World::frame(double realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    mTime.unscaledDeltaTime = static_cast<float>(realSeconds);
    // Half speed turns 0.016 real seconds into a deltaTime of 0.008. The scale is read here, so a
    // change made by a hook shows in the next frame's delta.
    mTime.deltaTime = static_cast<float>(realSeconds * mTime.timeScale);
    mTime.unscaledTime += realSeconds;
    mTime.time += realSeconds * mTime.timeScale;
    ++mTime.frameCount;

    phaseScenes();
    phaseInput();
    // Starting comes before physics and frame hooks, so onStart precedes a component's first step.
    // One enabled after this phase starts next frame.
    phaseStart();
    phasePhysics();
    phaseFrameHooks();
    phaseDelayed();
    phaseAnimation();
    phaseAfterMovement();
    phaseEndOfFrame();
}

void World::phaseScenes() {
    mScenes.applyPending();
}

void World::phaseInput() {
    forEachSystem([&](System& s) { s.sampleInput(*this); });
}

void World::phaseStart() {
    // Starting may enable further components: they join the queue and start this frame.
    for (std::size_t i = 0; i < mStartQueue.size(); ++i) {
        Component* c = mStartQueue[i];
        if (!c) continue;
        mStartQueue[i] = nullptr;
        c->mStartPending = false;
        if (!c->mLive) continue;
        // Set before onStart, so a component that disables itself there registers directly when
        // enabled again, without a second start.
        c->mStarted = true;
        ++mHookCalls;
        c->onStart();
        if (c->mLive) registerLive(*c);
    }
    mStartQueue.clear();
}

void World::runHook(Hook hook) {
    HookList& list = mHooks[static_cast<int>(hook)];
    // Entries may be emptied during the walk; compacting waits until the end so that positions do
    // not shift under the index.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list.at(i);
        if (!c) continue;
        ++mHookCalls;
        switch (hook) {
            case Hook::Frame:
                c->onFrame();
                break;
            case Hook::PhysicsStep:
                c->onPhysicsStep();
                break;
            case Hook::AfterMovement:
                c->onAfterMovement();
                break;
            case Hook::Count:
                break;
        }
    }
    list.compact(hook);
}

void World::phasePhysics() {
    mLastPlan = mClock.advance(static_cast<double>(mTime.deltaTime));
    if (mLastPlan.steps == 0) return;
    const float frameDelta = mTime.deltaTime;
    // Step hooks that read deltaTime get the fixed step; the frame's own value returns after the
    // loop.
    mTime.deltaTime = mTime.fixedDeltaTime;
    mTime.inPhysicsStep = true;
    for (int step = 0; step < mLastPlan.steps; ++step) {
        runHook(Hook::PhysicsStep);
        forEachSystem([&](System& s) { s.simulate(*this, mTime.fixedDeltaTime); });
        // The clock moves after simulate, so hooks see the time at the start of the step and
        // sequences the time at its end. Three steps of 0.02 add 0.06.
        mTime.fixedTime += mTime.fixedDeltaTime;
        mSequences.resumePhysicsStep();
    }
    mTime.inPhysicsStep = false;
    mTime.deltaTime = frameDelta;
}

void World::phaseFrameHooks() {
    runHook(Hook::Frame);
}

void World::phaseDelayed() {
    mDelayed.runDue(mTime.time);
    mSequences.resumeTimedAndFrame();
}

void World::phaseAnimation() {
    forEachSystem([&](System& s) { s.animate(*this, mTime.deltaTime); });
}

void World::phaseAfterMovement() {
    // Component hooks go first, so the systems see the positions they leave behind.
    runHook(Hook::AfterMovement);
    forEachSystem([&](System& s) { s.afterMovement(*this, mTime.deltaTime); });
}

void World::phaseEndOfFrame() {
    if (!mHeadless) forEachSystem([&](System& s) { s.draw(*this); });
    mSequences.resumeEndOfFrame();
    // Destroying may queue more destroys (a destroyed hook destroying another object).
    for (std::size_t i = 0; i < mPendingDestroy.size(); ++i)
        if (GameObject* o = mPendingDestroy[i].get()) destroyNow(*o);
    mPendingDestroy.clear();
    // Memory goes last, after this frame's hooks, drawing and sequences have finished with it.
    releaseGraveyard();
}

}  // namespace engine
