/*
 * Tests the word form of polynomials: writeSyzPoly and readSyzPoly round trips, the size and
 * layout of the header and term words, refusal of malformed messages, MessageWriter and
 * MessageView, and the work and answer envelopes with their one-word or wide sugar. The fixture
 * builds a three-variable glex algebra over 32003 and counts the blocks in use in the monomial,
 * coefficient and term pools. Tests compare these counts before and after, so every polynomial a
 * test reads or builds must be given back.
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

class ByteFormTest : public ::testing::Test {
protected:
    // Three variables make each term four words: a coefficient followed by three exponents.
    std::unique_ptr<Algebra> A = makeAlgebra({"x", "y", "z"}, OrderGlex, 32003);

    // Wraps a freshly built polynomial in a SyzPoly with zero components.
    SyzPoly* syz(std::initializer_list<testing::TermSpec> terms) { return A->newSyzPoly(makePoly(*A, terms), 0); }
    std::vector<int> inUse() const {
        return {A->ring().monoms().inUse(), A->field().cells().inUse(), A->terms().inUse()};
    }
};

TEST_F(ByteFormTest, WorkedExampleIsFifteenWordsAndReadsBackAsNewBlocks) {
    SyzPoly* s = syz({{1, {2, 1, 0}}, {32000, {0, 0, 1}}, {1, {0, 0, 0}}});
    ByteForm message;
    // Worked size: a size word, a component count of 0, a term count of 3, then three terms of
    // four words each (coefficient first, then exponents {2,1,0} and so on). That is 3 + 12 = 15
    // words, or 60 bytes, and the first word holds that byte count.
    EXPECT_EQ(writeSyzPoly(*A, message, *s), 60);
    EXPECT_EQ(message, (ByteForm{60, 0, 3, 1, 2, 1, 0, 32000, 0, 0, 1, 1, 0, 0, 0}));
    EXPECT_EQ(messageSize(message), 60);

    int bytesRead = 0;
    // The out-parameter gives the bytes consumed, which must equal the size word.
    SyzPoly* copy = readSyzPoly(*A, message, &bytesRead);
    EXPECT_EQ(bytesRead, 60);
    EXPECT_EQ(copy->count, 0);
    const std::string original = dump(*A, *s->poly);
    EXPECT_EQ(dump(*A, *copy->poly), original);
    EXPECT_TRUE(A->isCanonical(*copy->poly));
    // The copy must share no term, coefficient cell or monomial block with the original; otherwise
    // freeing one would damage the other.
    for (const Term *a = s->poly->first, *b = copy->poly->first; a; a = a->next, b = b->next) {
        EXPECT_NE(a, b);
        EXPECT_NE(a->coeff, b->coeff);
        EXPECT_NE(a->monom, b->monom);
    }
    // Releasing the original leaves the copy whole, and the other way round.
    A->freeSyzPoly(s);
    EXPECT_EQ(dump(*A, *copy->poly), original);
    A->freeSyzPoly(copy);
    // All three counts at zero show that both polynomials gave back every block.
    EXPECT_EQ(inUse(), (std::vector<int>{0, 0, 0}));
}

TEST_F(ByteFormTest, MessageSizeIsTwelvePlusSixteenBytesPerTerm) {
    for (int t = 0; t <= 6; ++t) {
        PolyPtr P(*A, A->newPoly());
        // Distinct monomials {i,0,1} keep all t terms, so the size grows exactly 16 bytes per
        // term.
        for (int i = 0; i < t; ++i) A->insertTerm(testing::makeTerm(*A, i + 1, {i, 0, 1}), *P);
        SyzPoly* s = A->newSyzPoly(A->copyPoly(*P), 0);
        // The 1000 words of 7 show that writeSyzPoly replaces the buffer's contents rather than
        // appending, and trims its capacity down to the message.
        ByteForm message(1000, 7); // a used buffer: the message replaces it
        const int size = writeSyzPoly(*A, message, *s);
        EXPECT_EQ(size, 12 + 16 * t);
        // The returned size is in bytes, which is four times the word count.
        EXPECT_EQ(message.size() * 4, static_cast<std::size_t>(size));
        EXPECT_EQ(message.capacity(), message.size());
        int bytesRead = 0;
        SyzPoly* back = readSyzPoly(*A, message, &bytesRead);
        EXPECT_EQ(bytesRead, size);
        EXPECT_EQ(dump(*A, *back->poly), dump(*A, *P));
        A->freeSyzPoly(back);
        A->freeSyzPoly(s);
    }
    ByteForm zero;
    SyzPoly* z = A->newSyzPoly(A->newPoly(), 0);
    EXPECT_EQ(writeSyzPoly(*A, zero, *z), 12);
    // The zero polynomial is header only: a size of 12 bytes, 0 components and 0 terms.
    EXPECT_EQ(zero, (ByteForm{12, 0, 0}));
    A->freeSyzPoly(z);
}

TEST_F(ByteFormTest, ValuesAndOrderAreCarriedUnchanged) {
    // The byte form copies: coefficients outside 0..p-1 are not reduced and
    // terms keep the order of the words, sorted or not.
    const std::int32_t words[] = {3, 40000, 0, 0, 1, -5, 1, 0, 0, 32003, 0, 1, 0};
    int bytesRead = 0;
    // A bare polynomial form is a term count followed by the terms, with no size or component
    // words. Here that is 1 + 3*4 = 13 words, or 52 bytes.
    Poly* P = readPolyBytes(*A, words, bytesRead);
    EXPECT_EQ(bytesRead, 52);
    EXPECT_EQ(dump(*A, *P), "40000*[0,0,1] + -5*[1,0,0] + 32003*[0,1,0]");
    ByteForm out{99};
    // writePolyBytes appends after the 99 already in the buffer and returns only the bytes it
    // added.
    EXPECT_EQ(writePolyBytes(*A, out, *P), 52);
    EXPECT_EQ(out, (ByteForm{99, 3, 40000, 0, 0, 1, -5, 1, 0, 0, 32003, 0, 1, 0}));
    A->deletePoly(P);
}

TEST_F(ByteFormTest, ComponentsTravelInOrderAndNullComponentsAsZero) {
    SyzPoly* s = syz({{2, {1, 0, 0}}});
    SyzPoly* withComps = A->newSyzPoly(A->copyPoly(*s->poly), 2);
    withComps->comps[1] = makePoly(*A, {{5, {0, 1, 0}}, {6, {0, 0, 0}}});
    ByteForm message;
    const int size = writeSyzPoly(*A, message, *withComps);
    // Worked size: 8 bytes of size and component-count words, the main form of 1 + 4 words, the
    // null component as a lone term count of 0, and the second component of 1 + 2*4 words. That
    // gives 8 + 20 + 4 + 36 = 68 bytes.
    EXPECT_EQ(size, 8 + 4 * (1 + 4) + 4 * 1 + 4 * (1 + 2 * 4));
    int bytesRead = 0;
    SyzPoly* back = readSyzPoly(*A, message, &bytesRead);
    EXPECT_EQ(bytesRead, size);
    ASSERT_EQ(back->count, 2);
    EXPECT_EQ(dump(*A, *back->poly), dump(*A, *s->poly));
    // A null component is read back as a non-null zero polynomial.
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
    // Each case breaks one check: too few words for the three-word header, a size word of 16
    // against 12 real bytes, a negative component count, a form that is announced but missing, two
    // terms promised where one word follows, and a stray word after the last form.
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
        // Refusal happens before any block is taken, so the pool counts never move.
        EXPECT_EQ(inUse(), before);
    }
}

TEST_F(ByteFormTest, WriterAndViewCarryEveryFormUnchanged) {
    SyzPoly* s = syz({{5, {1, 0, 2}}, {7, {0, 1, 0}}});
    ByteForm scratch, message;
    // The first poly call writes the main form and later calls write companions; a nullptr is
    // written as an empty form.
    MessageWriter writer(scratch, 2);
    writer.poly(*A, s->poly);
    writer.poly(*A, nullptr);
    writer.poly(*A, s->poly);
    const int bytes = writer.finish(message);
    EXPECT_EQ(bytes, 4 * static_cast<int>(message.size()));
    // leadExponents yields three exponents, those of the main form's first term.
    const MessageView view(message, 3);
    EXPECT_EQ(view.bytes(), bytes);
    EXPECT_EQ(view.companions(), 2);
    EXPECT_FALSE(view.zero());
    EXPECT_EQ(std::vector<std::int32_t>(view.leadExponents(), view.leadExponents() + 3),
              (std::vector<std::int32_t>{1, 0, 2}));
    EXPECT_EQ(view.poly().terms, 2);
    EXPECT_EQ(view.companion(0).terms, 0);
    Poly* back = readPolyForm(*A, view.companion(1));
    EXPECT_EQ(dump(*A, *back), dump(*A, *s->poly));
    A->deletePoly(back);
    // writeSyzPoly and the writer agree word for word.
    SyzPoly* plain = syz({{5, {1, 0, 2}}, {7, {0, 1, 0}}});
    ByteForm viaSyz, viaWriter;
    writeSyzPoly(*A, viaSyz, *plain);
    // A writer with no companions and one form produces the same words as writeSyzPoly.
    MessageWriter again(scratch, 0);
    again.poly(*A, plain->poly);
    again.finish(viaWriter);
    EXPECT_EQ(viaSyz, viaWriter);
    for (SyzPoly* p : {s, plain}) A->freeSyzPoly(p);
}

// A message finished in the buffer it was written into is the one finish
// copies out, word for word, and is left of exactly its size whether the
// writer asked for exactly the room it used, for more, or for none.
TEST_F(ByteFormTest, AMessageFinishedInPlaceIsTheCopiedOneWithoutSlack) {
    SyzPoly* s = syz({{5, {1, 0, 2}}, {7, {0, 1, 0}}, {9, {0, 0, 0}}});
    const int width = 4;
    ByteForm scratch, copied;
    MessageWriter reference(scratch, 1);
    reference.poly(*A, s->poly);
    reference.poly(*A, s->poly);
    reference.finish(copied);
    const struct {
        const char* name;
        int extraWords; // beyond the room used; -1: none asked for
    } cases[] = {{"exact room", 0}, {"room to spare", 50}, {"no room asked for", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteForm message;
        MessageWriter writer(message, 1);
        // Reserves room for the two forms, each one term-count word plus three four-word terms, on
        // top of what the buffer already holds, plus the case's spare words.
        if (c.extraWords >= 0) message.reserve(message.size() + 2 * (1 + 3 * width) + c.extraWords);
        writer.poly(*A, s->poly);
        writer.poly(*A, s->poly);
        const int bytes = writer.finishInPlace();
        EXPECT_EQ(message, copied);
        EXPECT_EQ(bytes, 4 * static_cast<int>(message.size()));
        // finishInPlace leaves no spare capacity, whether the reservation was exact, larger or
        // never made.
        EXPECT_EQ(message.capacity(), message.size());
    }
    A->freeSyzPoly(s);
}

TEST(RunEnvelopes, RoundTripEveryKind) {
    // A complete seven-word message of 28 bytes: no components and one term with coefficient 3 and
    // exponents {2,0,1}.
    const ByteForm message{28, 0, 1, 3, 2, 0, 1};
    struct Case {
        const char* name;
        ByteForm words;
        EnvelopeKind kind;
        std::int32_t first, second, sugar;
        ByteForm inside;
    };
    ByteForm update, pair, result, stop, noStored;
    const ByteForm empty;
    writeUpdateEnvelope(update, message);
    // A pair with no stored result reads back as a Pair whose message is empty.
    writePairEnvelope(pair, 4, 9, -1, nullptr);
    // An empty stored result still reads as a Pair, but the sugar of 12 is kept.
    writePairEnvelope(noStored, 4, 9, 12, &empty); // an empty stored result is no result
    writePairEnvelope(result, 2, 7, 11, &message);
    writeStopEnvelope(stop);
    const Case cases[] = {
        {"update", update, EnvelopeKind::Update, -1, -1, -1, message},
        {"pair", pair, EnvelopeKind::Pair, 4, 9, -1, {}},
        {"pair, empty stored result", noStored, EnvelopeKind::Pair, 4, 9, 12, {}},
        {"result", result, EnvelopeKind::Result, 2, 7, 11, message},
        {"stop", stop, EnvelopeKind::Stop, -1, -1, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkEnvelope w = readWorkEnvelope(c.words.data(), c.words.size());
        EXPECT_EQ(w.kind, c.kind);
        EXPECT_EQ(w.first, c.first);
        EXPECT_EQ(w.second, c.second);
        EXPECT_EQ(w.sugar, c.sugar);
        EXPECT_EQ(ByteForm(w.message, w.message + w.messageWords), c.inside);
    }
    ByteForm answer;
    writeAnswerEnvelope(answer, 3, 8, 6, 41, message);
    const AnswerEnvelope a = readAnswerEnvelope(answer.data(), answer.size());
    EXPECT_EQ((std::vector<std::int64_t>{a.first, a.second, a.sugar, a.steps}),
              (std::vector<std::int64_t>{3, 8, 6, 41}));
    EXPECT_EQ(ByteForm(a.message, a.message + a.messageWords), message);
}

// Sugars are 64-bit; one that fits a word keeps the envelope's size, so that
// the bytes a real run records do not move.
TEST(RunEnvelopes, EverySugarTravelsWholeAndSmallOnesInOneWord) {
    const ByteForm message{28, 0, 1, 3, 2, 0, 1};
    const std::int64_t wide = 2;
    const struct {
        std::int64_t sugar;
        std::size_t extraWords;
    } cases[] = {
        {-1, 0},
        {0, 0},
        {INT32_MAX, 0},
        {std::int64_t{INT32_MAX} + 1, wide},
        {(std::int64_t{1} << 32) + 5, wide},
        {std::int64_t{0xffffffff}, wide},
        {INT64_MAX, wide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sugar);
        ByteForm pair, result, answer;
        writePairEnvelope(pair, 4, 9, c.sugar, nullptr);
        writePairEnvelope(result, 2, 7, c.sugar, &message);
        writeAnswerEnvelope(answer, 3, 8, c.sugar, 41, message);
        EXPECT_EQ(pair.size(), 4 + c.extraWords);
        EXPECT_EQ(result.size(), 4 + c.extraWords + message.size());
        EXPECT_EQ(answer.size(), 4 + c.extraWords + message.size());
        const WorkEnvelope p = readWorkEnvelope(pair.data(), pair.size());
        EXPECT_EQ(p.kind, EnvelopeKind::Pair);
        EXPECT_EQ(p.sugar, c.sugar);
        const WorkEnvelope r = readWorkEnvelope(result.data(), result.size());
        EXPECT_EQ(r.kind, EnvelopeKind::Result);
        EXPECT_EQ((std::vector<std::int64_t>{r.first, r.second, r.sugar}), (std::vector<std::int64_t>{2, 7, c.sugar}));
        EXPECT_EQ(ByteForm(r.message, r.message + r.messageWords), message);
        const AnswerEnvelope a = readAnswerEnvelope(answer.data(), answer.size());
        EXPECT_EQ((std::vector<std::int64_t>{a.first, a.second, a.sugar, a.steps}),
                  (std::vector<std::int64_t>{3, 8, c.sugar, 41}));
        EXPECT_EQ(ByteForm(a.message, a.message + a.messageWords), message);
    }
}

TEST(RunEnvelopes, MalformedSugarsAreRefused) {
    // A wide sugar starts with this mark word and is followed by two more words.
    constexpr std::int32_t mark = INT32_MIN;
    struct Case {
        ByteForm words;
        bool answer;
        const char* text;
    };
    // The reader refuses a wide sugar that is cut short, one followed by stray words, one whose
    // value does not need the wide form, and any one-word sugar below -1.
    const Case cases[] = {
        {{2, 1, 2, mark, 5}, false, "malformed message: a wide sugar cut short\n"},
        {{2, 1, 2, mark, 0, 1, 9}, false, "malformed message: a pair with words after it\n"},
        {{2, 1, 2, mark, 7, 0}, false, "malformed message: a wide sugar that is not one\n"},
        {{2, 1, 2, mark, -2, -1}, false, "malformed message: a wide sugar that is not one\n"},
        {{2, 1, 2, -2}, false, "malformed message: a negative sugar\n"},
        {{1, 2, mark, 0, 1}, true, "malformed message: an answer without its pair\n"},
        {{1, 2, mark, 0}, true, "malformed message: a wide sugar cut short\n"},
        {{1, 2, -5, 3}, true, "malformed message: a negative sugar\n"},
    };
    for (const Case& c : cases) {
        try {
            if (c.answer) readAnswerEnvelope(c.words.data(), c.words.size());
            else readWorkEnvelope(c.words.data(), c.words.size());
            ADD_FAILURE() << "accepted an envelope of " << c.words.size() << " words";
        } catch (const VelmoraError& e) {
            EXPECT_EQ(e.text(), c.text);
        }
    }
}

TEST(RunEnvelopes, MalformedEnvelopesAreRefused) {
    struct Case {
        ByteForm words;
        const char* text;
    };
    const Case work[] = {
        {{}, "malformed message: empty\n"},
        {{4, 0}, "malformed message: a stop with words after it\n"},
        {{2, 1, 2}, "malformed message: a pair without its elements\n"},
        {{3, 1}, "malformed message: a pair without its elements\n"},
        {{2, 1, 2, -1, 12}, "malformed message: a pair with words after it\n"},
        {{0}, "malformed message: an envelope of unknown kind\n"},
        {{5, 1, 2, 3}, "malformed message: an envelope of unknown kind\n"},
    };
    for (const Case& c : work) {
        try {
            readWorkEnvelope(c.words.data(), c.words.size());
            ADD_FAILURE() << "accepted a work envelope of " << c.words.size() << " words";
        } catch (const VelmoraError& e) {
            EXPECT_EQ(e.text(), c.text);
        }
    }
    // Three words are too few for an answer's leading fields, so it is refused before its steps
    // are read.
    const ByteForm shortAnswer{1, 2, -1};
    try {
        readAnswerEnvelope(shortAnswer.data(), shortAnswer.size());
        ADD_FAILURE() << "accepted an answer without its steps";
    } catch (const VelmoraError& e) {
        EXPECT_EQ(e.text(), std::string("malformed message: an answer without its pair\n"));
    }
}

} // namespace
} // namespace velmora
