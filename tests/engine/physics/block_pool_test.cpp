// The pool Bullet's memory comes from: blocks of every size fit and do not overlap, come
// back for reuse, malloc's blocks given to it are freed where they came from, and a whole
// world built and torn down returns everything it took.

#include "engine/physics/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "physics_fixture.h"

namespace engine::physics::test {
namespace {

TEST(BlockPool, BlocksOfEverySizeAreAlignedAndApart) {
    BlockPool pool;
    std::vector<std::pair<char*, std::size_t>> blocks;
    for (std::size_t size : {1u, 16u, 31u, 32u, 33u, 100u, 1000u, 4095u, 4096u, 4097u, 70000u})
        for (int i = 0; i < 40; ++i) {
            auto* p = static_cast<char*>(pool.allocate(size));
            ASSERT_NE(p, nullptr) << size;
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << size;
            std::memset(p, static_cast<int>(blocks.size() & 0xff), size);
            blocks.push_back({p, size});
        }
    // No block overlaps another: sorted by address, each ends before the next starts.
    std::vector<std::pair<char*, std::size_t>> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LE(sorted[i - 1].first + sorted[i - 1].second, sorted[i].first) << i;
    // Small blocks come from the lists, large ones from malloc.
    EXPECT_TRUE(pool.owns(blocks.front().first));
    EXPECT_FALSE(pool.owns(blocks.back().first));
    for (auto& [p, size] : blocks)
        pool.release(p);
    const BlockPoolStats s = pool.stats();
    EXPECT_EQ(s.allocations, blocks.size());
    EXPECT_EQ(s.releases, blocks.size());
    EXPECT_EQ(s.fromChunks, 9u * 40u);
}

TEST(BlockPool, AReleasedBlockIsHandedOutAgain) {
    BlockPool pool;
    void* a = pool.allocate(48);
    pool.release(a);
    EXPECT_EQ(pool.allocate(60), a) << "the same size class reuses it";
    const std::size_t chunks = pool.stats().chunks;
    // Churn of one size class stays in the chunk it has.
    for (int i = 0; i < 10000; ++i)
        pool.release(pool.allocate(48));
    EXPECT_EQ(pool.stats().chunks, chunks);
}

TEST(BlockPool, MallocsBlocksAndNullAreTakenBackSafely) {
    BlockPool pool;
    pool.allocate(64);  // the pool has a chunk, so lookups have something to miss
    // Given out before the pool took over Bullet's memory: freed by malloc's own free
    // (the address sanitizer would see a mismatch).
    void* early = std::malloc(64);
    EXPECT_FALSE(pool.owns(early));
    pool.release(early);
    pool.release(nullptr);
    EXPECT_EQ(pool.stats().releases, 1u);
}

TEST(BlockPool, SwitchedOffItHandsOutMallocsBlocksAndStillTakesItsOwnBack) {
    BlockPool pool;
    void* pooled = pool.allocate(64);
    pool.setEnabled(false);
    void* direct = pool.allocate(64);
    EXPECT_FALSE(pool.owns(direct));
    pool.release(pooled);
    pool.release(direct);
    pool.setEnabled(true);
    EXPECT_EQ(pool.allocate(64), pooled);
}

TEST(BulletPool, AWorldsBulletMemoryComesFromThePoolAndAllGoesBack) {
    const BlockPoolStats before = bulletPool().stats();
    {
        World w;
        auto& ph = w.ensureSystem<PhysicsWorld>();
        for (int i = 0; i < 20; ++i) {
            GameObject& o = w.createObject("crate");
            o.transform().setPosition({i * 1.5f, 0.5f, 0});
            o.addComponent<BoxCollider>();
            o.addComponent<RigidBody>();
        }
        GameObject& ground = w.createObject("ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({100, 1, 100});
        for (int i = 0; i < 30; ++i)
            ph.simulate(w, 0.02f);
    }
    const BlockPoolStats after = bulletPool().stats();
    const std::uint64_t taken = after.allocations - before.allocations;
    EXPECT_GT(after.fromChunks - before.fromChunks, 20u) << "shapes and bodies came from it";
    EXPECT_EQ(after.releases - before.releases, taken) << "the world gave back all it took";
}

}  // namespace
}  // namespace engine::physics::test
