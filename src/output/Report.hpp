// The plain-text report of a computation: parameters, results, the slaves'
// statistics, the basis and every recorded event. It reads the state reached
// so far, so a report can be written during a run.
#pragma once

#include "text/PolyText.hpp"

#include <cstdio>

namespace velmora {

class BasisList;
class Computation;

// Writes the whole report. Takes c.mutex() itself (the caller must not hold
// it). A run that stopped early, or is still running, gets one more line
// at the end of the parameters saying so; a complete run has none. Once the run has started, the slave count shown (line, idling time,
// sections) is the run's own, whatever the setting says now; before it, the
// setting's, each slave with 0 events.
void writeReport(std::FILE* out, const Computation& c, TextForm form);
// The basis section; 0, or -1 when its first line cannot be written. With
// `companions` (Syzygies) each element's companions follow its own line,
// one line each, in input order.
int printBasis(std::FILE* out, const BasisList& basis, TextForm form, bool companions = false);

} // namespace velmora
