// Test helper: a GBasis whose run is scripted. The initial basis is x, y,
// z + 1 over x, y, z (byte forms of 28 + 28 + 44 = 100 bytes); pairs are
// added by hand with preset message sizes; the slaves' work is replaced by a
// script that writes genuine result forms of chosen sizes and advances a fake
// processor clock. With secondsPerByte 0.001 and the latency 0.0003 a message
// of b bytes costs b ms, as in the worked examples of the run.
#pragma once

#include "groebner/GBasis.hpp"
#include "support/BasisBuilder.hpp"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora::testing {

// Counts notices and lets a test act on a chosen one.
struct CountingNotifier : ViewNotifier {
    int changed = 0;
    int finished = 0;
    std::function<void(int)> onChanged;   // gets the running count
    void notifyChanged() override {
        ++changed;
        if (onChanged) onChanged(changed);
    }
    void notifyFinished() override { ++finished; }
};

// The report as text (written to a memory stream).
inline std::string reportText(const GBasis& g) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
    g.writeReport(f);
    std::fclose(f);
    std::string text(data, size);
    std::free(data);
    return text;
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

class ScriptedRun {
public:
    struct Step {
        int ms;            // processor time the reduction takes
        int resultBytes;   // size of the result's message
        bool zero;         // reduces to zero (then resultBytes must be 12)
    };

    std::unique_ptr<Algebra> A = makeAlgebra({"x", "y", "z"});
    BasisList input{A.get()};
    CountingNotifier notifier;
    std::unique_ptr<GBasis> g;
    std::vector<Step> script;
    std::size_t calls = 0;
    std::int64_t clockNs = 0;

    explicit ScriptedRun(int slaves) {
        fill(input, {{{1, {1, 0, 0}}}, {{1, {0, 1, 0}}}, {{1, {0, 0, 1}}, {1, {0, 0, 0}}}});
        g = std::make_unique<GBasis>(input, &notifier);
        g->numSlaves = slaves;
        g->secondsPerByte = 0.001;
        g->hooks.cpuClockNanos = [this] { return clockNs; };
        g->hooks.slaveWork = [this](SPair& p) { work(p); };
    }

    // A Waiting pair of basis elements i and j whose s-polynomial message has
    // the given size (only the size word is needed before the first reduction).
    SPair* addPair(int i, int j, int bytes) {
        const auto& b = g->basis().elems();
        SPair* p = g->queue().makePair(b[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(j)]);
        p->bytes = {bytes};
        return p;
    }

    // A genuine message of the given size: zero, or the constant 1 (whose lead
    // is coprime with every lead, so newBasis forms no pair) padded with zero
    // components: 8 + 4(1 + 1*4) + 4*count bytes.
    ByteForm form(int bytes, bool zero) {
        Poly* p = zero ? A->newPoly() : makePoly(*A, {{1, {0, 0, 0}}});
        const int count = zero ? (bytes - 12) / 4 : (bytes - 28) / 4;
        SyzPoly* s = A->newSyzPoly(p, count);
        for (int k = 0; k < count; ++k) s->comps[k] = A->newPoly();
        ByteForm out;
        A->writeSyzPoly(out, *s);
        A->freeSyzPoly(s);
        return out;
    }

    void work(SPair& p) {
        const Step step = script.at(calls++);
        p.bytes = form(step.resultBytes, step.zero);
        if (p.resultLead != nullptr) A->ring().freeMonom(p.resultLead);
        p.resultLead = step.zero ? nullptr : A->ring().newMonom();
        p.state = step.zero ? ReducedToZero : Reduced;
        // A little more than the whole milliseconds: the run truncates.
        clockNs += static_cast<std::int64_t>(step.ms) * 1000000 + 400000;
    }
};

} // namespace velmora::testing
