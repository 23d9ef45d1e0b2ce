#include "core/FStash.hpp"

#include "core/Assert.hpp"
#include "core/VelmoraError.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace velmora {

FStash::FStash(int blockSize) : blockSize_(blockSize), chunkSize_(blockSize * kBlocksPerChunk) {
    VELMORA_ASSERT(blockSize >= static_cast<int>(sizeof(void*)) && blockSize <= 4096);
    newChunk();
}

FStash::~FStash() {
#ifdef VELMORA_POOL_DEBUG
    for (void* b : live_) std::free(b);
    live_.clear();
#endif
    for (char* c : chunks_) std::free(c);
    chunks_.clear();
    freeList_ = nullptr;
}

void FStash::newChunk() {
    auto* c = static_cast<char*>(std::malloc(static_cast<std::size_t>(chunkSize_)));
    if (c == nullptr) failSystem("FStash: malloc error", ENOMEM);
    chunks_.push_back(c);
    chunk_ = c;
    next_ = c;
}

#ifdef VELMORA_POOL_DEBUG

// Every block is its own heap allocation, so sanitizers see each misuse.
// The chunk bookkeeping still runs so that counts stay observable.
void* FStash::alloc() {
    void* b = std::malloc(static_cast<std::size_t>(blockSize_));
    if (b == nullptr) failSystem("FStash: malloc error", ENOMEM);
    live_.insert(b);
    ++inUse_;
    return b;
}

void FStash::free(void* block) {
    if (block == nullptr) fail("FStash: freeing NULL");
    --inUse_;
    live_.erase(block);
    std::free(block);
}

#else

void* FStash::alloc() {
    if (freeList_ != nullptr) {
        void* b = freeList_;
        void* following;
        std::memcpy(&following, b, sizeof following);
        freeList_ = following;
        ++inUse_;
        return b;
    }
    if (chunk_ + chunkSize_ - next_ < blockSize_) newChunk();
    void* b = next_;
    next_ += blockSize_;
    ++inUse_;
    return b;
}

void FStash::free(void* block) {
    if (block == nullptr) fail("FStash: freeing NULL");
    --inUse_;
    // The released block itself holds the link to the one released before it.
    std::memcpy(block, &freeList_, sizeof freeList_);
    freeList_ = block;
}

#endif

} // namespace velmora
