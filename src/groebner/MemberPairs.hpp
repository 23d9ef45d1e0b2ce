// MemberPairs: the s-pairs an element belongs to, in the order they were
// made. Pairs leave it mostly at its two ends: the queue hands out the oldest
// pairs first, and the criteria drop the newest. A leading gap makes taking
// the first one cheap, and every search starts at both ends at once, so an
// element with a million pairs (a million copies of one generator) does not
// make each pop cost a million.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace velmora {

struct SPair;

class MemberPairs {
public:
    using value_type = SPair*;
    using iterator = std::vector<SPair*>::iterator;
    using const_iterator = std::vector<SPair*>::const_iterator;

    void push_back(SPair* pair) { list_.push_back(pair); }
    void clear() {
        list_.clear();
        start_ = 0;
    }
    bool empty() const { return size() == 0; }
    std::size_t size() const { return list_.size() - start_; }
    SPair* operator[](std::size_t i) const { return list_[start_ + i]; }
    iterator begin() { return list_.begin() + static_cast<std::ptrdiff_t>(start_); }
    iterator end() { return list_.end(); }
    const_iterator begin() const { return list_.begin() + static_cast<std::ptrdiff_t>(start_); }
    const_iterator end() const { return list_.end(); }

    // Takes pair out, keeping the others' order; false when it is not here.
    bool erase(const SPair* pair) {
        std::size_t front = start_;
        std::size_t back = list_.size();
        while (front < back) {
            if (list_[front] == pair) {
                // Close the gap from the front: as many moves as were searched.
                for (std::size_t i = front; i > start_; --i) list_[i] = list_[i - 1];
                ++start_;
                compact();
                return true;
            }
            --back;
            if (list_[back] == pair) {
                list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(back));
                return true;
            }
            ++front;
        }
        return false;
    }

    friend bool operator==(const MemberPairs& a, const std::vector<SPair*>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    // The gap is given back once it is half the storage: each entry is moved
    // at most once per halving, so taking pairs from the front stays linear.
    void compact() {
        if (start_ < 64 || start_ * 2 < list_.size()) return;
        list_.erase(list_.begin(), list_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }

    std::vector<SPair*> list_;
    std::size_t start_ = 0;
};

} // namespace velmora
