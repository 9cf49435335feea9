#pragma once
// The build's ordered list of scenes and the loads between them. An immediate load replaces
// the scene at the start of the next frame, so the caller finishes its current step. A
// background load reports progress 0..1; while activation is held it stops at 0.9, and the
// scene is built and swapped in at the start of the first frame after activation is allowed.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

using SceneBuilder = std::function<void(World&)>;

class SceneLoad {
  public:
    float progress() const { return mProgress; }
    bool isDone() const { return mDone; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return mScene; }

  private:
    friend class SceneManager;
    std::string mScene;
    int mIndex = -1;
    float mProgress = 0;
    bool mDone = false;
};

class SceneManager {
  public:
    explicit SceneManager(World& world) : mWorld(world) {}

    // Adds a scene to the end of the build list; returns its build index.
    int addScene(std::string name, SceneBuilder build);
    int sceneCount() const { return static_cast<int>(mScenes.size()); }
    // -1 when the build has no such scene.
    int buildIndexOf(std::string_view name) const;
    const std::string& sceneName(int buildIndex) const;
    bool hasScene(std::string_view name) const { return buildIndexOf(name) >= 0; }

    // Requests an immediate load. Unknown scenes are refused with a log line (false).
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    bool reloadCurrentScene();
    // Starts a background load; null (with a log line) for an unknown scene.
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
    std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);

    const std::string& currentName() const { return mCurrentName; }
    int currentIndex() const { return mCurrentIndex; }
    // Number of scenes built so far (a reload counts).
    int loadsCompleted() const { return mLoads; }

    // Frame phase 1: applies a pending immediate change or a background load ready to go.
    void applyPending();
    // Builds a scene now. Used at start-up; inside a frame use loadScene.
    void buildNow(int buildIndex);

  private:
    struct Entry {
        std::string name;
        SceneBuilder build;
    };
    void replaceScene(int buildIndex);

    World& mWorld;
    std::vector<Entry> mScenes;
    std::optional<int> mPendingImmediate;
    std::vector<std::shared_ptr<SceneLoad>> mBackground;
    std::string mCurrentName;
    int mCurrentIndex = -1;
    int mLoads = 0;
};

}  // namespace engine
