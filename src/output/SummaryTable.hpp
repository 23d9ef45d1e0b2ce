// The short summaries of computed runs, one row per input file and slave
// count: every figure of the report's statistics, the settings and where the
// report went — as the batch tool's text, as CSV for a spreadsheet, or as
// JSON for a notebook. A sweep over slave counts also gives, beside the
// estimated speedup of each run, the measured one: the wall time of the
// file's run with the fewest slaves over that of this run.
//
// Each row is made from a finished (or stopped) computation with summaryRow;
// the writers only format rows, so any run driver can use them.
#pragma once

#include "groebner/EngineOptions.hpp"
#include "run/RunFigures.hpp"
#include "run/RunRecord.hpp"
#include "run/RunSettings.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace velmora {

class Computation;

// The run's figures (RunFigures) in the unit of its settings.
struct SummaryRow : RunFigures {
    std::string file;
    int slaves = 0;
    RunSettings settings;
    EngineOptions engine; // the text names the options that are on
    int basisSize = 0;
    int pairs = 0;
    int steps = 0;
    std::string report;  // the report's path
    std::string stopped; // why the run stopped early; empty when it ended
};

enum class SummaryFormat { Text, Csv, Json };

// A number of slaves as the texts write it: "1 slave", "4 slaves".
std::string slavesText(int n);

// "text", "csv" or "json"; false for anything else.
bool parseSummaryFormat(const std::string& name, SummaryFormat& format);

// The row of a computation (takes c.mutex() itself); times in the run's unit.
SummaryRow summaryRow(const Computation& c, const std::string& file, const std::string& report);
// Seconds of a time of the row, as every format prints them.
double rowSeconds(const SummaryRow& row, RunTime t);
// The reference of a sweep's measured speedups, whatever order its counts
// were given in: the row of the smallest slave count (the first of equals).
const SummaryRow& referenceRow(const std::vector<SummaryRow>& rows);
// The measured speedup of `row` against `reference`:
// slaves(reference) * wall(reference) / wall(row) (see RunFigures).
double measuredSpeedup(const SummaryRow& reference, const SummaryRow& row);
// What the basis's size is called: "basis size", or "reduced basis size"
// when Interreduce kept it reduced. (The report's own line keeps its text.)
const char* basisSizeName(const EngineOptions& engine);
// The run did reduction steps but its computing time rounds to 0 in its unit.
bool looksEmpty(const SummaryRow& row);

// Text: the summary of one run, or a sweep's table (rows of one file).
void writeSummaryText(std::FILE* out, const SummaryRow& row);
void writeSweepText(std::FILE* out, const std::vector<SummaryRow>& rows);

// True when the settings charge the master's work: the summaries then carry
// the master's cost and busy time (master_cost, master_time_s), after every
// column a summary had before, so that readers of the others keep working.
bool summarisesMaster(const RunSettings& settings);

// CSV (RFC 4180, a header line first). A sweep's rows carry two more
// columns, measured_speedup and reference_slaves. Empty fields stand for
// figures that are not numbers (a speedup with a wall time of 0). With
// `master` (summarisesMaster of the runs' settings) every row ends with the
// master's two columns.
void writeSummaryCsvHeader(std::FILE* out, bool sweep, bool master = false);
// The rows of one file, in the order run; the one with the fewest slaves is
// the sweep's reference.
void writeSummaryCsvRows(std::FILE* out, const std::vector<SummaryRow>& rows, bool sweep, bool master = false);

// JSON: one document {"runs": [...]} with an object per row; null for
// figures that are not numbers. `files` holds the rows of each file. A row
// whose settings charge the master ends with the master's two fields.
void writeSummaryJson(std::FILE* out, const std::vector<std::vector<SummaryRow>>& files, bool sweep);

} // namespace velmora
