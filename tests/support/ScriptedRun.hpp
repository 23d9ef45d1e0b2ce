// Test helper: a computation whose run is scripted. The initial basis is x, y,
// z + 1 over x, y, z (byte forms of 28 + 28 + 44 = 100 bytes); pairs are
// added by hand with preset message sizes; the slaves' work is replaced by a
// script that writes genuine result forms of chosen sizes and advances a fake
// processor clock. With secondsPerByte 0.001 and the latency 0.0003 a message
// of b bytes costs b ms, as in the worked examples of the run.
#pragma once

#include "output/Report.hpp"
#include "run/Computation.hpp"
#include "run/ViewNotifier.hpp"
#include "simulation/SimulatedRun.hpp"
#include "text/MessageCodec.hpp"
#include "support/BasisBuilder.hpp"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::testing {

// Counts notices and lets a test act on a chosen one.
struct CountingNotifier : ViewNotifier {
    int changed = 0;
    int finished = 0;
    std::function<void(int)> onChanged; // gets the running count
    void notifyChanged() override {
        ++changed;
        if (onChanged) onChanged(changed);
    }
    void notifyFinished() override { ++finished; }
};

// The report as text (written to a memory stream).
inline std::string reportText(const Computation& c, TextForm form = TextForm::Symbolic) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
    writeReport(f, c, form);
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
        int ms;          // processor time the reduction takes
        int resultBytes; // size of the result's message
        bool zero;       // reduces to zero (then resultBytes must be 12)
    };

    std::unique_ptr<Algebra> A = makeAlgebra({"x", "y", "z"});
    BasisList input{A.get()};
    CountingNotifier notifier;
    std::unique_ptr<Computation> g;
    std::vector<Step> script;
    std::size_t calls = 0;
    std::int64_t clockNs = 0;
    bool leaveHandedOut = false; // the slaves never answer: pairs stay HandedOut

    explicit ScriptedRun(int slaves) {
        fill(input, {{{1, {1, 0, 0}}}, {{1, {0, 1, 0}}}, {{1, {0, 0, 1}}, {1, {0, 0, 0}}}});
        RunSettings settings;
        settings.numSlaves = slaves;
        settings.secondsPerByte = 0.001;
        g = std::make_unique<Computation>(input, settings);
    }

    // Runs the script to its end; returns the wall time.
    RunTime simulate() {
        SimulatedRun driver({[this] { return clockNs; },
                             [this](const SPair&, const ByteForm&) -> std::optional<SlaveAnswer> {
                                 if (leaveHandedOut) return std::nullopt;
                                 return work();
                             },
                             {}});
        g->run(driver, &notifier);
        return g->record().wallTime();
    }
    // The run's settings, before it starts.
    void setSlaves(int n) {
        RunSettings s = g->settings();
        s.numSlaves = n;
        g->setSettings(s);
    }
    void setSecondsPerByte(double spb) {
        RunSettings s = g->settings();
        s.secondsPerByte = spb;
        g->setSettings(s);
    }
    const RunRecord& record() const { return g->record(); }

    // A Waiting pair of basis elements i and j whose s-polynomial message has
    // the given size (only the size word is needed before the first reduction).
    SPair* addPair(int i, int j, int bytes) {
        const auto& b = g->gbasis().basis().elems();
        SPair* p = g->gbasis().queue().makePair(b[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(j)]);
        p->bytes = {bytes};
        g->gbasis().updateQueueCount();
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
        writeSyzPoly(*A, out, *s);
        A->freeSyzPoly(s);
        return out;
    }

    SlaveAnswer work() {
        const Step step = script.at(calls++);
        SlaveAnswer answer;
        answer.message = form(step.resultBytes, step.zero);
        // A little more than the whole milliseconds: the run truncates.
        clockNs += static_cast<std::int64_t>(step.ms) * 1000000 + 400000;
        return answer;
    }
};

} // namespace velmora::testing
