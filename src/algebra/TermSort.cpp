#include "algebra/TermSort.hpp"

#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velmora {

bool TermSort::compact() {
    runs_.clear();
    for (Key rest = differ_; rest != 0;) {
        const int from = std::countr_zero(rest);
        const int width = std::countr_one(rest >> from);
        runs_.push_back({from, from + width, 0});
        rest = width + from >= 64 ? 0 : rest & (~Key{0} << (from + width));
    }
    // runs_ holds [from, to) bit ranges here, lowest first.
    while (runs_.size() > kMostRuns) {
        std::size_t narrowest = 0;
        for (std::size_t i = 1; i + 1 < runs_.size(); ++i)
            if (runs_[i + 1].from - runs_[i].to < runs_[narrowest + 1].from - runs_[narrowest].to) narrowest = i;
        runs_[narrowest].to = runs_[narrowest + 1].to;
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(narrowest) + 1);
    }
    bits_ = 0;
    gathered_ = 0;
    for (Run& r : runs_) {
        const int width = r.to - r.from;
        r.mask = width >= 64 ? ~Key{0} : (Key{1} << width) - 1;
        gathered_ |= r.mask << r.from;
        r.to = bits_;
        bits_ += width;
    }
    indexBits_ = std::bit_width(terms_.size() - 1);
    return bits_ + indexBits_ <= 64;
}

void TermSort::sortItems() {
    const std::size_t n = terms_.size();
    items_.resize(n);
    spare_.resize(n);
    gatherItems();
    if (bits_ == 0) return;
    // Digits of at most 8 bits for a short set (clearing the counts would
    // cost more than the passes saved), of at most 11 for a long one.
    const int most = n >= 8192 ? 11 : 8;
    const int passes = (bits_ + most - 1) / most;
    const int width = (bits_ + passes - 1) / passes;
    const std::size_t buckets = std::size_t{1} << width;
    const Key digitMask = buckets - 1;
    counts_.assign(buckets * static_cast<std::size_t>(passes), 0);
    // Every pass's counts in one read.
    for (const Key item : items_) {
        Key rest = item >> indexBits_;
        for (int p = 0; p < passes; ++p, rest >>= width)
            ++counts_[static_cast<std::size_t>(p) * buckets + (rest & digitMask)];
    }
    Key* from = items_.data();
    Key* to = spare_.data();
    for (int p = 0; p < passes; ++p) {
        std::uint32_t* start = counts_.data() + static_cast<std::size_t>(p) * buckets;
        std::uint32_t sum = 0;
        for (std::size_t b = 0; b < buckets; ++b) {
            const std::uint32_t count = start[b];
            start[b] = sum;
            sum += count;
        }
        const int shift = indexBits_ + p * width;
        for (std::size_t i = 0; i < n; ++i) to[start[(from[i] >> shift) & digitMask]++] = from[i];
        std::swap(from, to);
    }
    if (from != items_.data()) items_.swap(spare_);
}

#if defined(__x86_64__)
namespace {

[[gnu::target("bmi2")]] void gatherByInstruction(const void* terms, std::size_t stride, std::size_t n,
                                                 std::uint64_t mask, int indexBits, std::uint64_t* items) {
    const auto* at = static_cast<const unsigned char*>(terms);
    for (std::size_t i = 0; i < n; ++i, at += stride) {
        std::uint64_t key;
        __builtin_memcpy(&key, at, sizeof key);
        items[i] = (_pext_u64(key, mask) << indexBits) | i;
    }
}

} // namespace

bool TermSort::gatherInstruction() {
    // Zen 1 and 2 run pext in microcode, hundreds of cycles a key: slower
    // than gathering the runs one by one.
    static const bool has =
        __builtin_cpu_supports("bmi2") && !__builtin_cpu_is("znver1") && !__builtin_cpu_is("znver2");
    return has;
}
#else
bool TermSort::gatherInstruction() { return false; }
#endif

void TermSort::gatherItems() {
    const std::size_t n = terms_.size();
#if defined(__x86_64__)
    if (pext_) {
        // The runs lie low to high in the gathered key, as the instruction puts them.
        gatherByInstruction(terms_.data(), sizeof(Term), n, gathered_, indexBits_, items_.data());
        return;
    }
#endif
    for (std::size_t i = 0; i < n; ++i) items_[i] = (gather(terms_[i].key) << indexBits_) | i;
}

void TermSort::sortTerms() {
    const std::size_t n = terms_.size();
    if (n < kRadixFrom) {
        std::sort(terms_.begin(), terms_.end(), [](const Term& a, const Term& b) { return a.key > b.key; });
        return;
    }
    // Least significant byte first, each pass stable; bytes in which every
    // key agrees are skipped.
    spareTerms_.resize(n);
    Term* from = terms_.data();
    Term* to = spareTerms_.data();
    for (int shift = 0; shift < 64; shift += 8) {
        if (((differ_ >> shift) & 0xff) == 0) continue;
        std::size_t start[256] = {};
        // Digit 255 - d first: the greatest keys lead.
        for (std::size_t i = 0; i < n; ++i) ++start[255 - ((from[i].key >> shift) & 0xff)];
        std::size_t sum = 0;
        for (std::size_t& s : start) {
            const std::size_t count = s;
            s = sum;
            sum += count;
        }
        for (std::size_t i = 0; i < n; ++i) to[start[255 - ((from[i].key >> shift) & 0xff)]++] = from[i];
        std::swap(from, to);
    }
    if (from != terms_.data()) terms_.swap(spareTerms_);
}

void TermSort::trim(std::size_t most) {
    auto trimOne = [most](auto& v) {
        if (v.capacity() > most) std::remove_reference_t<decltype(v)>().swap(v);
    };
    trimOne(terms_);
    trimOne(spareTerms_);
    trimOne(items_);
    trimOne(spare_);
}

} // namespace velmora
