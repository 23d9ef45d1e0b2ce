// FStash: a pool of equal-sized blocks carved from chunks of 10,000 blocks.
// Monomials, coefficient cells and terms all live in blocks of such pools, so
// polynomial arithmetic almost never calls the heap. Released blocks are reused
// last-in, first-out before fresh ones are carved; chunks go back to the heap
// only when the pool is destroyed, so a pool's footprint is its peak.
//
// The free list is threaded through the released blocks themselves, so a block
// must hold a pointer: blockSize >= sizeof(void*). Callers that need
// pointer-aligned blocks choose a block size that is a multiple of 8.
//
// With VELMORA_POOL_DEBUG every block comes straight from the heap and goes
// straight back, so AddressSanitizer sees use after release and double release.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#ifdef VELMORA_POOL_DEBUG
#include <unordered_set>
#endif

namespace velmora {

class FStash {
public:
    static constexpr int kBlocksPerChunk = 10000;

    // Obtains the first chunk at once. Throws VelmoraError("FStash: malloc error")
    // when the heap refuses it. Precondition: sizeof(void*) <= blockSize <= 4096.
    explicit FStash(int blockSize);
    virtual ~FStash();

    FStash(const FStash&) = delete;
    FStash& operator=(const FStash&) = delete;

    // One block of blockSize bytes, contents undefined. Most recently released
    // block first, then the rest of the current chunk, then a new chunk.
    void* alloc();

    // Gives a block back. Throws VelmoraError("FStash: freeing NULL") for null.
    // Nothing checks that the block came from this pool.
    void free(void* block);

    int blockSize() const { return blockSize_; }
    int chunkSize() const { return chunkSize_; }
    int inUse() const { return inUse_; }
    std::size_t chunkCount() const { return chunks_.size(); }
    // Start of the chunk being carved (tests use it to see chunk boundaries).
    const void* currentChunk() const { return chunk_; }

private:
    void newChunk();

    std::int32_t blockSize_;
    char* chunk_ = nullptr;
    std::int32_t chunkSize_;
    char* next_ = nullptr;
    std::int32_t inUse_ = 0;
    void* freeList_ = nullptr; // most recently released block; each holds the next
    std::vector<char*> chunks_;
#ifdef VELMORA_POOL_DEBUG
    std::unordered_set<void*> live_; // blocks handed out, released with the pool
#endif
};

} // namespace velmora
