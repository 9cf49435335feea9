#pragma once
// Models by file, read once per process: every car of a kind shares one model, and so one
// set of meshes and materials, which is what lets the renderer draw them together. A file that
// cannot be read is reported once, one log line naming it, and every request for it gets a
// placeholder: a magenta box of the size the caller expected, so the gap shows in the game
// without stopping it.

#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/assets/gltf_loader.h"

namespace engine {
class Log;
}

namespace engine::assets {

class AssetCache {
  public:
    // The process's cache.
    static AssetCache& shared();

    // The model of `file`, or a placeholder of `expectedSize` (centred on the origin) when the
    // file cannot be read.
    ModelPtr model(const std::filesystem::path& file, const Vec3& expectedSize, Log& log);
    // The loaded model, or null (logging on the first failure) without a placeholder.
    ModelPtr find(const std::filesystem::path& file, Log& log);

    // A magenta box of `size`, centred on the origin.
    static ModelPtr placeholder(const Vec3& size);

    // Files read so far (loads, not requests), and the seconds spent reading them.
    int loads() const;
    double loadSeconds() const;
    void clear();

  private:
    struct Entry {
        ModelPtr model;  // null: the file failed
    };
    mutable std::mutex mMutex;
    std::unordered_map<std::string, Entry> mEntries;
    int mLoads = 0;
    double mLoadSeconds = 0;
};

}  // namespace engine::assets
