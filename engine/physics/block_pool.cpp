/*
 * Serves a request from the first source that can: the free list of its size class, the unused
 * tail of that class's newest chunk, a new chunk, then malloc. Releasing needs no size, because
 * the address alone finds the chunk, and the chunk knows its class. The lock guards the lists,
 * chunks and counters, and is dropped before allocate() and release() fall through to malloc or
 * free.
 */
#include "engine/physics/block_pool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace engine::physics {

BlockPool::~BlockPool() {
    for (const Chunk& chunk : mChunks)
        std::free(reinterpret_cast<void*>(chunk.base));
}

// Taking one off first keeps an exact power of two in its own class: 128 gives bit_width(127) -
// bit_width(31) = 7 - 5 = 2, while 129 gives 8 - 5 = 3. The early return also keeps 0 from
// wrapping round.
std::size_t BlockPool::classOf(std::size_t bytes) {
    if (bytes <= kSmallestBlock) return 0;
    // 33..64 is class 1, 65..128 class 2, and so on.
    return static_cast<std::size_t>(std::bit_width(bytes - 1)) -
           static_cast<std::size_t>(std::bit_width(kSmallestBlock - 1));
}

bool BlockPool::refill(std::size_t sizeClass) {
    // Chunks aligned to their size, so every block is aligned to its own size.
    void* chunk = std::aligned_alloc(kChunkBytes, kChunkBytes);
    if (!chunk) return false;
    const auto base = reinterpret_cast<std::uintptr_t>(chunk);
    // Growing the list can throw. The chunk is recorded before any block is cut from it, since
    // release() would hand an unrecorded block to std::free.
    try {
        auto at = std::upper_bound(mChunks.begin(), mChunks.end(), base,
                                   [](std::uintptr_t b, const Chunk& c) { return b < c.base; });
        mChunks.insert(at, {base, sizeClass});
    } catch (...) {
        std::free(chunk);
        return false;
    }
    mFresh[sizeClass] = static_cast<char*>(chunk);
    mFreshEnd[sizeClass] = static_cast<char*>(chunk) + kChunkBytes;
    ++mStats.chunks;
    return true;
}

const BlockPool::Chunk* BlockPool::chunkOf(const void* block) const {
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    auto it = std::upper_bound(mChunks.begin(), mChunks.end(), address,
                               [](std::uintptr_t a, const Chunk& c) { return a < c.base; });
    // The search finds the first chunk based above the address, so only the one before it can hold
    // the block.
    if (it == mChunks.begin()) return nullptr;
    --it;
    return address - it->base < kChunkBytes ? &*it : nullptr;
}

void* BlockPool::allocate(std::size_t bytes) {
    std::unique_lock lock(mMutex);
    ++mStats.allocations;
    if (!mEnabled || bytes > kLargestBlock) {
        lock.unlock();
        return std::malloc(bytes ? bytes : 1);
    }
    const std::size_t c = classOf(bytes);
    // A free block's first bytes hold the link to the next one, so the list needs no memory of its
    // own.
    if (void* block = mFree[c]) {
        mFree[c] = *static_cast<void**>(block);
        ++mStats.fromChunks;
        return block;
    }
    // Both pointers start null, so a class's first request refills too. Block sizes divide the
    // chunk evenly, so the tail ends exactly at mFreshEnd.
    if (mFresh[c] == mFreshEnd[c] && !refill(c)) {
        lock.unlock();
        return std::malloc(bytes);
    }
    void* block = mFresh[c];
    mFresh[c] += kSmallestBlock << c;
    ++mStats.fromChunks;
    return block;
}

void BlockPool::release(void* block) {
    if (!block) return;
    std::unique_lock lock(mMutex);
    ++mStats.releases;
    const Chunk* chunk = chunkOf(block);
    if (!chunk) {
        lock.unlock();
        std::free(block);
        return;
    }
    const std::size_t c = chunk->sizeClass;
    *static_cast<void**>(block) = mFree[c];
    mFree[c] = block;
}

void BlockPool::setEnabled(bool enabled) {
    std::lock_guard lock(mMutex);
    mEnabled = enabled;
}

bool BlockPool::owns(const void* block) const {
    std::lock_guard lock(mMutex);
    return chunkOf(block) != nullptr;
}

BlockPoolStats BlockPool::stats() const {
    std::lock_guard lock(mMutex);
    return mStats;
}

namespace {
void* bulletAllocate(std::size_t bytes) {
    return bulletPool().allocate(bytes);
}
void bulletRelease(void* block) {
    bulletPool().release(block);
}
}  // namespace

BlockPool& bulletPool() {
    // Never destroyed: Bullet objects of static lifetime may give memory back at exit.
    static BlockPool* const pool = new BlockPool;
    return *pool;
}

void installBulletPool() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(bulletAllocate, bulletRelease);
        return true;
    }();
    (void)installed;
}

}  // namespace engine::physics
