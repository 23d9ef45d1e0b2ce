// SPair and SPairs: the s-pairs of one computation, ordered by the total degree
// of their lcm (ascending), equal degrees first-in first-out. Each pair carries
// its own progress through the simulated run.
#pragma once

#include "algebra/Algebra.hpp"

#include <list>

namespace velmora {

struct BasisElem;

enum PairState : std::int32_t { ReducedToZero = 0, Waiting = 1, HandedOut = 2, Reduced = 3 };

struct SPair {
    BasisElem* first = nullptr;  // the element that was new when the pair was made
    BasisElem* second = nullptr; // the element already in the basis
    Monom* lcm = nullptr;        // owned, ring's pool
    ByteForm bytes;              // current polynomial's byte form; empty = absent
    Monom* resultLead = nullptr; // owned, may be null
    std::int32_t state = Waiting;
    // The size in bytes of a zero result whose companions were let go
    // (bytes then holds the zero message without them); 0 otherwise. Beside
    // state, in the room before the 64-bit fields: a run holds many pairs.
    std::int32_t zeroResultBytes = 0;
    std::int64_t lcmDegree = 0; // total degree of lcm, noted by SPairs::insert
    // Sugar degree of the pair's current polynomial when the queue tracks
    // sugar (the s-polynomial's, then each result's); -1 otherwise. Degrees
    // and sugars are 64-bit: a product of two 32-bit powers passes 2^31.
    std::int64_t sugar = -1;
    std::int64_t sugarKey = -1; // sugar when inserted: the queue's order
};

class SPairs {
public:
    explicit SPairs(Algebra* algebra);
    // Whether makePair gives each pair its sugar degree, and whether the
    // queue is ordered by it (sugar, then lcm degree, then age) instead of by
    // lcm degree. Set before the first pair.
    void trackSugar(bool track, bool orderBySugar) {
        trackSugar_ = track;
        bySugar_ = track && orderBySugar;
    }
    // Frees every pair still in the queue, in queue order.
    ~SPairs();
    SPairs(const SPairs&) = delete;
    SPairs& operator=(const SPairs&) = delete;

    // Inserts before the first pair of strictly greater lcm degree, or
    // (sugar, lcm degree) when ordered by sugar (found from the back: new
    // pairs mostly have the largest degrees).
    void insert(SPair* pair);
    // A Waiting pair with its lcm, inserted here and appended to first's and then
    // second's pairs lists.
    SPair* makePair(BasisElem* first, BasisElem* second);
    // The same pair with the lcm given, appended to the members' lists but
    // not inserted anywhere yet.
    SPair* newPair(BasisElem* first, BasisElem* second, const std::int32_t* lcmExps);
    // The first Waiting pair in queue order, now HandedOut; null if none.
    SPair* nextWaiting();
    // The first pair. Precondition: not empty.
    SPair* head() const { return pairs_.front(); }
    int count() const { return count_; }
    bool empty() const { return pairs_.empty(); }
    const std::list<SPair*>& pairs() const { return pairs_; }
    // Mutable iteration, for walks that unlink() as they go (the lcm filter).
    std::list<SPair*>::iterator begin() { return pairs_.begin(); }
    std::list<SPair*>::iterator end() { return pairs_.end(); }

    // Takes the pair out of both members' lists (throws "SPairs::pop : s-pair
    // missing" if absent from one) and out of this queue; does not free it.
    void pop(SPair* pair);
    // Releases lcm, resultLead, bytes and the record.
    void freePair(SPair* pair);
    // Unlinks a pair from this queue only (the lcm filter of newBasis).
    std::list<SPair*>::iterator unlink(std::list<SPair*>::iterator it);
    // Empties the list without freeing the pairs (they moved elsewhere).
    void releaseAll();

    // -LC(B)*(L/LM(A))*A + LC(A)*(L/LM(B))*B, multipliers on the left. Throws
    // "SPairs::makeSPoly : one of polynomials is zero".
    SyzPoly* makeSPoly(const SPair& pair);
    // The message form of makeSPoly(pair), written into out without making
    // the polynomial; returns its size in bytes.
    int writeSPoly(const SPair& pair, ByteForm& out);

    // Total degree of a pair's lcm.
    std::int64_t degree(const SPair& pair) const;

private:
    // The pair at it stands between its neighbours in queue order.
    bool inPlace(std::list<SPair*>::const_iterator it) const;
    // a stands after b in queue order whatever their age.
    bool after(const SPair& a, const SPair& b) const {
        if (bySugar_ && a.sugarKey != b.sugarKey) return a.sugarKey > b.sugarKey;
        return a.lcmDegree > b.lcmDegree;
    }

    Algebra* algebra_;
    bool trackSugar_ = false;
    bool bySugar_ = false;
    std::list<SPair*> pairs_;
    int count_ = 0;
};

// SPairs::writeSPoly without a queue: what a slave that holds its own copy
// of the basis builds from a pair of its elements.
int writeSPoly(Algebra& algebra, const SPair& pair, ByteForm& out);

} // namespace velmora
