// Engine options of a computation: set before the run, they rebuild the
// engine from the input (the initial basis and queue depend on them); once
// the run has begun they change nothing.
#include "run/Computation.hpp"
#include "run/RunDriver.hpp"
#include "support/BasisBuilder.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::testing;

// A driver that only ends the run.
class EndingDriver final : public RunDriver {
public:
    void run(Computation& c, ViewNotifier*) override { c.markFinished(); }
    std::string_view kind() const override { return "ending"; }
};

TEST(ComputationOptions, SetBeforeTheRunRebuildTheEngine) {
    auto A = makeAlgebra({"x", "y"});
    BasisList input(A.get());
    // 3*x^2 + y, 2*x and 0: interreduced, the initial basis is x, y.
    fill(input, {{{3, {2, 0}}, {1, {0, 1}}}, {{2, {1, 0}}}, {}});
    const int blocksBefore = A->terms().inUse() + A->ring().monoms().inUse() + A->field().cells().inUse();
    {
        Computation c(input);
        EXPECT_EQ(c.gbasis().basis().size(), 2);
        EXPECT_EQ(c.gbasis().queue().count(), 1);
        EngineOptions options;
        options.interreduce = true;
        options.syzygies = true;
        c.setOptions(options);
        EXPECT_TRUE(c.options() == options);
        ASSERT_EQ(c.gbasis().basis().size(), 2);
        EXPECT_EQ(c.gbasis().queue().count(), 0);
        for (const BasisElem* e : c.gbasis().basis().elems()) {
            EXPECT_EQ(*e->syz->poly->first->coeff, 1);
            EXPECT_EQ(e->syz->count, 2); // one companion per non-zero input
        }
        EndingDriver driver;
        c.run(driver, nullptr);
        c.setOptions(EngineOptions{});
        EXPECT_TRUE(c.options() == options);
    }
    EXPECT_EQ(A->terms().inUse() + A->ring().monoms().inUse() + A->field().cells().inUse(), blocksBefore);
}

// The stop check given to a computation is asked from the setup of the basis
// on; its yes stops the computation as requestStop does.
TEST(ComputationStops, TheStopCheckActsDuringTheSetup) {
    auto A = makeAlgebra({"x"});
    BasisList input(A.get());
    for (int i = 0; i < 20000; ++i) fill(input, {{{1, {1}}, {-1, {0}}}});
    int asked = 0;
    Computation c(input, RunSettings{}, EngineOptions{}, [&asked] { return ++asked > 0; });
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(c.stopRequested());
    EXPECT_TRUE(c.gbasis().interrupted());
    EXPECT_LT(c.gbasis().basis().size(), 20000);

    // Without a yes the setup goes through, asking now and then.
    asked = 0;
    Computation whole(input, RunSettings{}, EngineOptions{}, [&asked] { return ++asked < 0; });
    EXPECT_GT(asked, 0);
    EXPECT_FALSE(whole.stopRequested());
    EXPECT_EQ(whole.gbasis().basis().size(), 20000);
}

} // namespace
} // namespace velmora
