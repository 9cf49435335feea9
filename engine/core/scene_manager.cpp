/*
 * Turns load requests into scene swaps over an ordered list of builder functions. The load calls
 * just record what is wanted: one slot holds an immediate request, a queue holds background loads.
 * applyPending later acts on one of them per call, and replaceScene does the real work of
 * unloading, building and telling the systems. buildNow goes to replaceScene directly, without a
 * request.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/world.h"

namespace engine {

namespace {
const std::string kNoScene;
}

int SceneManager::addScene(std::string name, SceneBuilder build) {
    mScenes.push_back({std::move(name), std::move(build)});
    return static_cast<int>(mScenes.size()) - 1;
}

// The first match wins, so a second scene added under the same name can be reached by index but
// not by name.
int SceneManager::buildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < mScenes.size(); ++i)
        if (mScenes[i].name == name) return static_cast<int>(i);
    return -1;
}

// The reference points into mScenes, so copy the name if it must outlast a later addScene.
const std::string& SceneManager::sceneName(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= sceneCount()) return kNoScene;
    return mScenes[static_cast<std::size_t>(buildIndex)].name;
}

bool SceneManager::loadScene(std::string_view name) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        mWorld.log().error("Scene '{}' is not in the build", name);
        return false;
    }
    return loadScene(index);
}

bool SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        mWorld.log().error("Scene index {} is not in the build ({} scenes)", buildIndex,
                           sceneCount());
        return false;
    }
    // A second request before the next applyPending replaces this one; the last caller wins.
    mPendingImmediate = buildIndex;
    return true;
}

bool SceneManager::reloadCurrentScene() {
    if (mCurrentIndex < 0) {
        mWorld.log().error("No scene is loaded to reload");
        return false;
    }
    return loadScene(mCurrentIndex);
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(std::string_view name) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        mWorld.log().error("Scene '{}' is not in the build", name);
        return nullptr;
    }
    return loadSceneAsync(index);
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        mWorld.log().error("Scene index {} is not in the build ({} scenes)", buildIndex,
                           sceneCount());
        return nullptr;
    }
    auto load = std::make_shared<SceneLoad>();
    load->mScene = mScenes[static_cast<std::size_t>(buildIndex)].name;
    load->mIndex = buildIndex;
    mBackground.push_back(load);
    return load;
}

void SceneManager::applyPending() {
    if (mPendingImmediate) {
        const int index = *mPendingImmediate;
        // Cleared before the build, so a loadScene made by the builder itself stays pending for
        // the next call.
        mPendingImmediate.reset();
        replaceScene(index);
        return;
    }
    if (mBackground.empty()) return;
    // Loads complete in the order they were started, like a loading queue.
    auto load = mBackground.front();
    // A load needs at least two calls: the first lifts progress from 0 to 0.9, a later one swaps
    // the scene in.
    if (load->mProgress < 0.9f) {
        // Scene content is built by code: reading it is done at once, so the load is ready.
        load->mProgress = 0.9f;
        return;
    }
    // A held load at the front also holds back those queued behind it.
    if (!load->allowSceneActivation) return;
    mBackground.erase(mBackground.begin());
    replaceScene(load->mIndex);
    load->mProgress = 1.0f;
    load->mDone = true;
}

void SceneManager::buildNow(int buildIndex) {
    replaceScene(buildIndex);
}

void SceneManager::replaceScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) return;
    mWorld.unloadSceneObjects();
    mCurrentIndex = buildIndex;
    mCurrentName = mScenes[static_cast<std::size_t>(buildIndex)].name;
    mWorld.log().info("Loading scene {}", mCurrentName);
    // Copy: a builder may add scenes to the build.
    SceneBuilder build = mScenes[static_cast<std::size_t>(buildIndex)].build;
    mWorld.beginBatch();
    if (build) build(mWorld);
    mWorld.endBatch();
    ++mLoads;
    // Runs after the batch has ended and mLoads has risen, so a system reading loadsCompleted
    // already sees this scene counted.
    mWorld.forEachSystem([&](System& s) { s.sceneLoaded(mWorld); });
    mWorld.prefs().idle();
}

}  // namespace engine
