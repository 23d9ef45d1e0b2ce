// Owning handles for the algebra's storage: a Poly, SyzPoly or Term that goes
// back to its algebra's pools when the handle goes, also when an operation
// throws half-way. Move-only, like std::unique_ptr, which they are.
#pragma once

#include "algebra/Algebra.hpp"

#include <memory>

namespace velmora {

struct PolyRelease {
    Algebra* algebra = nullptr;
    void operator()(Poly* p) const { algebra->deletePoly(p); }
};
struct SyzPolyRelease {
    Algebra* algebra = nullptr;
    void operator()(SyzPoly* s) const { algebra->freeSyzPoly(s); }
};
struct TermRelease {
    Algebra* algebra = nullptr;
    void operator()(Term* t) const { algebra->freeTerm(t); }
};

template <class T, class Release>
class AlgebraPtr : public std::unique_ptr<T, Release> {
public:
    AlgebraPtr() = default;
    AlgebraPtr(Algebra& algebra, T* owned) : std::unique_ptr<T, Release>(owned, Release{&algebra}) {}
};

using PolyPtr = AlgebraPtr<Poly, PolyRelease>;
using SyzPolyPtr = AlgebraPtr<SyzPoly, SyzPolyRelease>;
using TermPtr = AlgebraPtr<Term, TermRelease>;

// A new zero polynomial, owned.
inline PolyPtr ownedPoly(Algebra& algebra) { return PolyPtr(algebra, algebra.newPoly()); }

} // namespace velmora
