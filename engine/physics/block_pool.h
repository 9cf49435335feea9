#pragma once
// Engine-internal: the allocator Bullet's own memory goes through. Small blocks (up to
// kLargestBlock bytes) come from free lists of power-of-two sizes carved out of big chunks,
// so building and stepping a world reuses memory instead of asking malloc for every shape,
// pair and array; larger blocks go to malloc. A block is known as the pool's by its address
// lying in one of its chunks, so a block malloc gave out before the pool was installed is
// still freed right. Chunks are kept for the process's life, ready for the next world.
// Thread-safe: one lock around the lists.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace engine::physics {

struct BlockPoolStats {
    std::uint64_t allocations = 0;  // blocks handed out, from the lists or malloc
    std::uint64_t releases = 0;     // blocks given back, the pool's or malloc's
    std::uint64_t fromChunks = 0;   // of the allocations, those the lists served
    std::size_t chunks = 0;
};

class BlockPool {
  public:
    static constexpr std::size_t kSmallestBlock = 32;
    static constexpr std::size_t kLargestBlock = 4096;
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    BlockPool() = default;
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // At least 16-byte aligned, as malloc's; null only when the system is out of memory.
    void* allocate(std::size_t bytes);
    // Takes back a block of this pool or of malloc; null is ignored.
    void release(void* block);
    // Off, new blocks come straight from malloc (to compare the two); blocks already out
    // are still taken back where they came from.
    void setEnabled(bool enabled);
    bool owns(const void* block) const;
    BlockPoolStats stats() const;

  private:
    static constexpr std::size_t kClasses = 8;  // 32, 64, ... 4096
    static std::size_t classOf(std::size_t bytes);
    struct Chunk {
        std::uintptr_t base;
        std::size_t sizeClass;  // every block of a chunk has one size
    };
    bool refill(std::size_t sizeClass);
    // The chunk holding `block`, or null; call with the lock held.
    const Chunk* chunkOf(const void* block) const;

    mutable std::mutex mMutex;
    bool mEnabled = true;
    void* mFree[kClasses] = {};
    // Each class's newest chunk is handed out front to back as needed, so memory is only
    // touched once used.
    char* mFresh[kClasses] = {};
    char* mFreshEnd[kClasses] = {};
    std::vector<Chunk> mChunks;  // by base
    BlockPoolStats mStats;
};

// The process's pool behind Bullet. installBulletPool() hands it to Bullet's allocator
// hook; the first physics world calls it, and calls after the first change nothing.
BlockPool& bulletPool();
void installBulletPool();

}  // namespace engine::physics
