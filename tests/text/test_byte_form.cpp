/*
 * Tests the byte form of syzygy polynomials: writeSyzPoly flattens a SyzPoly and its components
 * into 32-bit words, and readSyzPoly builds new terms, coefficients and monomials from those
 * words. The fixture makes a three-variable glex algebra over 32003 and counts the monomials,
 * coefficient cells and terms in use, so each test can check that every build is matched by a
 * release. The worked example shows the layout: the message size in bytes, the number of
 * components, then one polynomial form per polynomial, each a term count followed by a coefficient
 * and three exponents per term.
 */
#include "text/MessageCodec.hpp"
#include "core/VelmoraError.hpp"
#include "support/PolyBuilder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using testing::dump;
using testing::makeAlgebra;
using testing::makePoly;
using testing::PolyHandle;

class ByteFormTest : public ::testing::Test {
protected:
    std::unique_ptr<Algebra> A = makeAlgebra({"x", "y", "z"}, OrderGlex, 32003);

    SyzPoly* syz(std::initializer_list<testing::TermSpec> terms) { return A->newSyzPoly(makePoly(*A, terms), 0); }
    // The three counts are compared before and after, so any block left over or released twice
    // shows up as a difference.
    std::vector<int> inUse() const {
        return {A->ring().monoms().inUse(), A->field().cells().inUse(), A->terms().inUse()};
    }
};

TEST_F(ByteFormTest, WorkedExampleIsFifteenWordsAndReadsBackAsNewBlocks) {
    SyzPoly* s = syz({{1, {2, 1, 0}}, {32000, {0, 0, 1}}, {1, {0, 0, 0}}});
    ByteForm message;
    // 15 words of 4 bytes: two header words, one term count, and three terms of four words each.
    EXPECT_EQ(writeSyzPoly(*A, message, *s), 60);
    EXPECT_EQ(message, (ByteForm{60, 0, 3, 1, 2, 1, 0, 32000, 0, 0, 1, 1, 0, 0, 0}));
    EXPECT_EQ(messageSize(message), 60);

    int bytesRead = 0;
    SyzPoly* copy = readSyzPoly(*A, message, &bytesRead);
    EXPECT_EQ(bytesRead, 60);
    EXPECT_EQ(copy->count, 0);
    const std::string original = dump(*A, *s->poly);
    EXPECT_EQ(dump(*A, *copy->poly), original);
    EXPECT_TRUE(A->isCanonical(*copy->poly));
    // The two term lists are walked in step; distinct pointers show that the read builds new
    // blocks rather than sharing the original's.
    for (const Term *a = s->poly->first, *b = copy->poly->first; a; a = a->next, b = b->next) {
        EXPECT_NE(a, b);
        EXPECT_NE(a->coeff, b->coeff);
        EXPECT_NE(a->monom, b->monom);
    }
    // Releasing the original leaves the copy whole, and the other way round.
    A->freeSyzPoly(s);
    EXPECT_EQ(dump(*A, *copy->poly), original);
    A->freeSyzPoly(copy);
    EXPECT_EQ(inUse(), (std::vector<int>{0, 0, 0}));
}

TEST_F(ByteFormTest, MessageSizeIsTwelvePlusSixteenBytesPerTerm) {
    for (int t = 0; t <= 6; ++t) {
        PolyHandle P(*A, A->newPoly());
        for (int i = 0; i < t; ++i) A->insertTerm(testing::makeTerm(*A, i + 1, {i, 0, 1}), *P);
        SyzPoly* s = A->newSyzPoly(A->copyPoly(*P), 0);
        // After the write, size and capacity both match the message, so the 1000 old words are
        // dropped rather than kept.
        ByteForm message(1000, 7);   // a used buffer: the message replaces it
        const int size = writeSyzPoly(*A, message, *s);
        EXPECT_EQ(size, 12 + 16 * t);
        EXPECT_EQ(message.size() * 4, static_cast<std::size_t>(size));
        EXPECT_EQ(message.capacity(), message.size());
        int bytesRead = 0;
        SyzPoly* back = readSyzPoly(*A, message, &bytesRead);
        EXPECT_EQ(bytesRead, size);
        EXPECT_EQ(dump(*A, *back->poly), dump(*A, *P));
        A->freeSyzPoly(back);
        A->freeSyzPoly(s);
    }
    // The zero polynomial still takes three words: size, component count 0, term count 0.
    ByteForm zero;
    SyzPoly* z = A->newSyzPoly(A->newPoly(), 0);
    EXPECT_EQ(writeSyzPoly(*A, zero, *z), 12);
    EXPECT_EQ(zero, (ByteForm{12, 0, 0}));
    A->freeSyzPoly(z);
}

TEST_F(ByteFormTest, ValuesAndOrderAreCarriedUnchanged) {
    // The byte form copies: coefficients outside 0..p-1 are not reduced and
    // terms keep the order of the words, sorted or not.
    const std::int32_t words[] = {3, 40000, 0, 0, 1, -5, 1, 0, 0, 32003, 0, 1, 0};
    int bytesRead = 0;
    Poly* P = readPolyBytes(*A, words, bytesRead);
    EXPECT_EQ(bytesRead, 52);
    EXPECT_EQ(dump(*A, *P), "40000*[0,0,1] + -5*[1,0,0] + 32003*[0,1,0]");
    // The existing word 99 stays in front: writePolyBytes appends, and its result counts only the
    // appended 52 bytes.
    ByteForm out{99};
    EXPECT_EQ(writePolyBytes(*A, out, *P), 52);
    EXPECT_EQ(out, (ByteForm{99, 3, 40000, 0, 0, 1, -5, 1, 0, 0, 32003, 0, 1, 0}));
    A->deletePoly(P);
}

TEST_F(ByteFormTest, ComponentsTravelInOrderAndNullComponentsAsZero) {
    SyzPoly* s = syz({{2, {1, 0, 0}}});
    SyzPoly* withComps = A->newSyzPoly(A->copyPoly(*s->poly), 2);
    // comps[0] is left null here; the message carries it as a term count of 0, and it reads back
    // as a non-null zero polynomial.
    withComps->comps[1] = makePoly(*A, {{5, {0, 1, 0}}, {6, {0, 0, 0}}});
    ByteForm message;
    const int size = writeSyzPoly(*A, message, *withComps);
    EXPECT_EQ(size, 8 + 4 * (1 + 4) + 4 * 1 + 4 * (1 + 2 * 4));
    int bytesRead = 0;
    SyzPoly* back = readSyzPoly(*A, message, &bytesRead);
    EXPECT_EQ(bytesRead, size);
    ASSERT_EQ(back->count, 2);
    EXPECT_EQ(dump(*A, *back->poly), dump(*A, *s->poly));
    ASSERT_NE(back->comps[0], nullptr);
    EXPECT_TRUE(back->comps[0]->isZero());
    EXPECT_EQ(dump(*A, *back->comps[1]), dump(*A, *withComps->comps[1]));
    for (SyzPoly* p : {s, withComps, back}) A->freeSyzPoly(p);
}

TEST_F(ByteFormTest, MalformedMessagesAreRefusedBeforeAnythingIsBuilt) {
    struct Case {
        ByteForm message;
        const char* text;
    };
    // The header is three words. {16,0,0} claims 16 bytes in 12, {12,1,0} has one component but no
    // room for its form, and {20,0,2,1,0} claims two terms with one word left.
    const Case cases[] = {
        {{}, "malformed message: shorter than its header\n"},
        {{12, 0}, "malformed message: shorter than its header\n"},
        {{16, 0, 0}, "malformed message: its size word does not match its length\n"},
        {{12, -1, 0}, "malformed message: negative number of components\n"},
        {{12, 1, 0}, "malformed message: a polynomial form is missing\n"},
        {{20, 0, 2, 1, 0}, "malformed message: a polynomial form runs past its end\n"},
        {{16, 0, 0, 0}, "malformed message: words left over after its last polynomial form\n"},
    };
    const std::vector<int> before = inUse();
    for (const auto& c : cases) {
        try {
            A->freeSyzPoly(readSyzPoly(*A, c.message));
            ADD_FAILURE() << "accepted a message of " << c.message.size() << " words";
        } catch (const VelmoraError& e) {
            EXPECT_EQ(e.text(), c.text);
        }
        // The counts are taken once before the loop and must be unchanged after every refusal.
        EXPECT_EQ(inUse(), before);
    }
}

} // namespace
} // namespace velmora
