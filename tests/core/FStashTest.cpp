/*
 * Tests the fixed-size block pool: its chunk size, growth by a new chunk once the current one is
 * carved out, and last-in-first-out reuse of freed blocks. They also cover contiguous carving, the
 * error raised on freeing null, and deletion with blocks still in use. The chunk and address tests
 * are compiled only when VELMORA_POOL_DEBUG is not defined.
 */
#include "core/FStash.hpp"
#include "core/VelmoraError.hpp"

#include <gtest/gtest.h>

#include <set>

using velmora::FStash;
using velmora::VelmoraError;

#ifndef VELMORA_POOL_DEBUG
TEST(FStash, FirstChunkHoldsTenThousandBlocksThenASecondChunkIsTaken) {
    // With 12-byte blocks, a 120000-byte chunk holds 10000 blocks. Allocation 10001 must therefore
    // take a second chunk.
    FStash pool(12);
    EXPECT_EQ(pool.chunkSize(), 120000);
    EXPECT_EQ(pool.chunkCount(), 1u);
    for (int i = 0; i < 10000; ++i) pool.alloc();
    EXPECT_EQ(pool.chunkCount(), 1u);
    pool.alloc();
    EXPECT_EQ(pool.chunkCount(), 2u);
    EXPECT_EQ(pool.inUse(), 10001);
}

TEST(FStash, ReleasedBlocksComeBackLastInFirstOut) {
    FStash pool(16);
    void* a = pool.alloc();
    void* b = pool.alloc();
    pool.free(a);
    pool.free(b);
    EXPECT_EQ(pool.alloc(), b);
    EXPECT_EQ(pool.alloc(), a);
    EXPECT_EQ(pool.inUse(), 2);
}

TEST(FStash, ReleasedBlockIsReusedBeforeTheRestOfTheChunk) {
    FStash pool(24);
    void* a = pool.alloc();
    pool.alloc();
    pool.free(a);
    EXPECT_EQ(pool.alloc(), a);
    EXPECT_EQ(pool.chunkCount(), 1u);
}

TEST(FStash, BlocksAreDistinctAndCarvedContiguously) {
    FStash pool(12);
    std::set<char*> seen;
    auto* base = static_cast<char*>(pool.alloc());
    seen.insert(base);
    for (int i = 1; i < 10000; ++i) {
        auto* b = static_cast<char*>(pool.alloc());
        // Block i of the first chunk lies exactly i * 12 bytes after the first one. No gaps or
        // headers sit between blocks.
        EXPECT_EQ(b, base + 12 * i);
        seen.insert(b);
    }
    EXPECT_EQ(seen.size(), 10000u);
    auto* fresh = static_cast<char*>(pool.alloc());
    // Once 10000 blocks are carved, the next one starts the new chunk at its first byte.
    EXPECT_EQ(fresh, pool.currentChunk());
}
#endif

TEST(FStash, FreeingNullFails) {
    FStash pool(8);
    try {
        pool.free(nullptr);
        FAIL() << "expected a failure";
    } catch (const VelmoraError& e) {
        // The error carries this exact text and is flagged for standard error. The failed free
        // also leaves the in-use count at 0.
        EXPECT_EQ(e.text(), "FStash: freeing NULL");
        EXPECT_FALSE(e.onStandardOutput());
    }
    EXPECT_EQ(pool.inUse(), 0);
}

TEST(FStash, DestroyingAPoolWithBlocksInUseReturnsEveryChunk) {
    // Run under AddressSanitizer/LeakSanitizer this shows no leak.
    auto* pool = new FStash(32);
    for (int i = 0; i < 25000; ++i) pool->alloc();
#ifndef VELMORA_POOL_DEBUG
    // 25000 blocks at 10000 per chunk need three chunks.
    EXPECT_EQ(pool->chunkCount(), 3u);
#endif
    EXPECT_EQ(pool->inUse(), 25000);
    delete pool;
}
