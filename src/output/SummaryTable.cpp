/*
 * Turns a finished or stopped computation into a SummaryRow under the computation's mutex, then
 * formats rows in three ways: a text block or sweep table, CSV lines, or one JSON document. Times
 * stay in the run's unit inside the row. They become seconds only when printed, through rowSeconds
 * or exactSecondsText. For a sweep, each writer picks one reference row per file and adds each
 * row's measured speedup against it. The CSV header and the CSV rows are written by separate
 * functions, so their column lists must change together.
 */
#include "output/SummaryTable.hpp"

#include "output/JsonText.hpp"
#include "run/Computation.hpp"
#include "run/RunFigures.hpp"
#include "run/TimeUnit.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace velmora {

namespace {

// The run's settings as the text's first line gives them: the cost of a byte
// and, where not the defaults, the time unit and the cost model.
std::string settingsText(const RunSettings& s) {
    // The same buffer is reused below for the counted-cost clause.
    char text[160];
    std::snprintf(text, sizeof text, "%g s per byte", s.secondsPerByte);
    std::string out = text;
    // Milliseconds counts as the default here, so it is never named.
    if (s.timeUnit != TimeUnit::Milliseconds) out += std::string(", times in ") + unitName(s.timeUnit);
    if (s.costSource == CostSource::Counted) {
        std::snprintf(text, sizeof text, ", counted cost %g ns per unit", s.nanosPerUnit);
        out += text;
    }
    // The latency is compared with RunSettings::kLatency, and exactNumber prints the full value.
    if (s.latency != RunSettings::kLatency) out += ", latency " + exactNumber(s.latency) + " s";
    return out;
}

// The engine options that are on, as the text's first line adds them.
std::string engineText(const EngineOptions& e) {
    // Each option begins with ", ", so the result can be appended directly after settingsText.
    std::string out;
    if (e.interreduce) out += ", interreduce";
    if (e.sugar) out += ", sugar";
    if (e.syzygies) out += ", syzygies";
    if (e.criteria != PairCriteria::Classic) out += std::string(", criteria ") + criteriaName(e.criteria);
    return out;
}

// Both text writers use this. A run that ended normally has an empty string and prints no line.
void printStopped(std::FILE* out, const std::string& stopped) {
    if (!stopped.empty())
        std::fprintf(out, "  stopped             %s; the report shows the state reached\n", stopped.c_str());
}

std::string yesNo(bool on) { return on ? "yes" : "no"; }

const char* costName(const RunSettings& s) { return s.costSource == CostSource::Counted ? "counted" : "measured"; }

std::string shortest(double v) { return shortestReal(v); }

// Six decimals, as the text prints them; empty when not a number.
std::string fixed(double v) {
    if (!std::isfinite(v)) return {};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lf", v);
    return buf;
}

// A speedup as the text prints it; "n/a" where there is none (no time has passed).
std::string speedupText(double v) {
    if (!std::isfinite(v)) return "n/a";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lf", v);
    return buf;
}

// A field is quoted only when it holds a comma, a double quote, CR or LF, and each quote inside is
// doubled: a"b,c becomes "a""b,c".
std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

} // namespace

std::string slavesText(int n) { return std::to_string(n) + (n == 1 ? " slave" : " slaves"); }

// An unknown name leaves `format` untouched and returns false.
bool parseSummaryFormat(const std::string& name, SummaryFormat& format) {
    if (name == "text") format = SummaryFormat::Text;
    else if (name == "csv") format = SummaryFormat::Csv;
    else if (name == "json") format = SummaryFormat::Json;
    else return false;
    return true;
}

SummaryRow summaryRow(const Computation& c, const std::string& file, const std::string& report) {
    // The lock is held to the end, so the record, basis, stop state and settings are all read at
    // one moment of a run that may still be appending.
    std::lock_guard<std::mutex> lock(c.mutex());
    const RunRecord& r = c.record();
    SummaryRow row;
    row.file = file;
    row.slaves = c.reportedSlaves();
    row.settings = c.settings();
    row.engine = c.options();
    // The figures are computed in the record's unit, so once the record has started, that unit
    // replaces the configured one. Before then, the setting stays.
    row.settings.timeUnit = r.started() ? r.unit() : row.settings.timeUnit;
    row.basisSize = c.gbasis().basis().size();
    row.pairs = r.spairsReduced();
    row.steps = r.reductionsMade();
    // Assigns only the RunFigures part of the row; the wall, computing, communication, idling,
    // speedup and master times the writers use come from here.
    static_cast<RunFigures&>(row) = runFigures(r, row.slaves);
    row.report = report;
    // A run that ended leaves `stopped` empty. The writers then print no line, an empty CSV field
    // or JSON null.
    if (const RunStop stop = c.stop(); stop.stopped()) row.stopped = stopCauseText(stop.cause, stop.limit, stop.detail);
    return row;
}

double rowSeconds(const SummaryRow& row, RunTime t) { return reportSeconds(t, row.settings.timeUnit); }

// Indexes `rows` with referenceIndex's result, so `rows` must not be empty. Each writer below
// returns or skips before calling this with an empty vector.
const SummaryRow& referenceRow(const std::vector<SummaryRow>& rows) {
    std::vector<int> counts;
    for (const SummaryRow& r : rows) counts.push_back(r.slaves);
    return rows[static_cast<std::size_t>(referenceIndex(counts))];
}

double measuredSpeedup(const SummaryRow& reference, const SummaryRow& row) {
    // Each wall time is converted with its own row's unit, so rows in different units still
    // compare in seconds.
    return velmora::measuredSpeedup(reference.slaves, rowSeconds(reference, reference.wall), rowSeconds(row, row.wall));
}

const char* basisSizeName(const EngineOptions& engine) {
    return engine.interreduce ? "reduced basis size" : "basis size";
}

bool looksEmpty(const SummaryRow& row) {
    return computingRoundsToZero(row.settings.timeUnit, row.computing, row.steps);
}

void writeSummaryText(std::FILE* out, const SummaryRow& o) {
    const TimeUnit unit = o.settings.timeUnit;
    // Example first line: "in.txt: 4 slaves, 2e-06 s per byte, sugar".
    std::fprintf(out, "%s: %s, %s\n", o.file.c_str(), slavesText(o.slaves).c_str(),
                 (settingsText(o.settings) + engineText(o.engine)).c_str());
    std::fprintf(out, "  %-20s%d\n", basisSizeName(o.engine), o.basisSize);
    std::fprintf(out, "  pairs reduced       %d\n", o.pairs);
    std::fprintf(out, "  reduction steps     %d\n", o.steps);
    std::fprintf(out, "  wall time           %s s\n", exactSecondsText(o.wall, unit).c_str());
    // A run that looks empty says why on the figure that shows it.
    std::fprintf(out, "  computing time      %s s%s\n", exactSecondsText(o.computing, unit).c_str(),
                 looksEmpty(o) ? ("  (" + zeroComputingHint(HintPlace::CommandLine) + ")").c_str() : "");
    std::fprintf(out, "  communication time  %s s\n", exactSecondsText(o.communication, unit).c_str());
    std::fprintf(out, "  idling time         %s s\n", exactSecondsText(o.idling, unit).c_str());
    std::fprintf(out, "  speedup             %s\n", speedupText(o.speedup).c_str());
    std::fprintf(out, "  report              %s\n", o.report.c_str());
    printStopped(out, o.stopped);
}

void writeSweepText(std::FILE* out, const std::vector<SummaryRow>& rows) {
    if (rows.empty()) return;
    const SummaryRow& first = rows.front();
    // The heading takes the file, basis size and settings from the first row only.
    std::fprintf(out, "%s: %s %d, %s\n", first.file.c_str(), basisSizeName(first.engine), first.basisSize,
                 (settingsText(first.settings) + engineText(first.engine)).c_str());
    std::fprintf(out, "%6s %12s %14s %14s %12s %10s %10s  %s\n", "slaves", "wall (s)", "computing (s)", "communic. (s)",
                 "idling (s)", "speedup", "measured", "report");
    // The reference is chosen once per table, and every row's "measured" column is computed
    // against it.
    const SummaryRow& reference = referenceRow(rows);
    for (const SummaryRow& o : rows) {
        const TimeUnit unit = o.settings.timeUnit;
        std::fprintf(out, "%6d %12s %14s %14s %12s %10s %10s  %s\n", o.slaves, exactSecondsText(o.wall, unit).c_str(),
                     exactSecondsText(o.computing, unit).c_str(), exactSecondsText(o.communication, unit).c_str(),
                     exactSecondsText(o.idling, unit).c_str(), speedupText(o.speedup).c_str(),
                     speedupText(measuredSpeedup(reference, o)).c_str(), o.report.c_str());
    }
    // Only the last row's stop reason is printed under the table.
    printStopped(out, rows.back().stopped);
}

// With MasterCost::Free, the master adds no CSV columns or JSON fields.
bool summarisesMaster(const RunSettings& settings) { return settings.masterCost != MasterCost::Free; }

void writeSummaryCsvHeader(std::FILE* out, bool sweep, bool master) {
    // This order must match writeSummaryCsvRows field for field, including where the sweep and
    // master columns fall.
    std::fputs("file,slaves,seconds_per_byte,latency_s,time_unit,cost,ns_per_unit,interreduce,sugar,syzygies,criteria,"
               "basis_size,pairs_reduced,"
               "reduction_steps,wall_time_s,computing_time_s,communication_time_s,idling_time_s,estimated_speedup,",
               out);
    if (sweep) std::fputs("measured_speedup,reference_slaves,", out);
    std::fputs(master ? "report,stopped,master_cost,master_time_s\n" : "report,stopped\n", out);
}

void writeSummaryCsvRows(std::FILE* out, const std::vector<SummaryRow>& rows, bool sweep, bool master) {
    if (rows.empty()) return;
    const SummaryRow& reference = referenceRow(rows);
    for (const SummaryRow& o : rows) {
        const RunSettings& s = o.settings;
        // Settings use shortest and times use fixed through rowSeconds, so a non-finite speedup
        // leaves an empty field. ns_per_unit is empty unless the cost is counted.
        std::string line = csvField(o.file) + "," + std::to_string(o.slaves) + "," + shortest(s.secondsPerByte) + "," +
                           shortest(s.latency) + "," + unitName(s.timeUnit) + "," + costName(s) + "," +
                           (s.costSource == CostSource::Counted ? shortest(s.nanosPerUnit) : std::string()) + "," +
                           yesNo(o.engine.interreduce) + "," + yesNo(o.engine.sugar) + "," + yesNo(o.engine.syzygies) +
                           "," + criteriaName(o.engine.criteria) + "," + std::to_string(o.basisSize) + "," +
                           std::to_string(o.pairs) + "," + std::to_string(o.steps) + "," +
                           fixed(rowSeconds(o, o.wall)) + "," + fixed(rowSeconds(o, o.computing)) + "," +
                           fixed(rowSeconds(o, o.communication)) + "," + fixed(rowSeconds(o, o.idling)) + "," +
                           fixed(o.speedup) + ",";
        // The reference's slave count is repeated on every row so that each line can be read on
        // its own.
        if (sweep) line += fixed(measuredSpeedup(reference, o)) + "," + std::to_string(reference.slaves) + ",";
        line += csvField(o.report) + "," + csvField(o.stopped);
        // The master columns are added by the `master` flag shared by all rows, not by each row's
        // own settings.
        if (master) line += std::string(",") + masterCostName(s.masterCost) + "," + fixed(rowSeconds(o, o.master));
        line += "\n";
        std::fputs(line.c_str(), out);
    }
}

void writeSummaryJson(std::FILE* out, const std::vector<std::vector<SummaryRow>>& files, bool sweep) {
    // The whole document is built in one string and written with a single fputs at the end.
    std::string o = "{\"runs\": [";
    bool firstRow = true;
    for (const std::vector<SummaryRow>& rows : files) {
        // A file with no rows adds nothing and never reaches referenceRow.
        if (rows.empty()) continue;
        const SummaryRow& reference = referenceRow(rows);
        for (const SummaryRow& row : rows) {
            const RunSettings& s = row.settings;
            // firstRow puts a comma before every object except the first one. It also picks the
            // closing, so with no rows the output is {"runs": []}.
            o += firstRow ? "\n  {" : ",\n  {";
            firstRow = false;
            const auto field = [&o](const char* name) {
                o += '"';
                o += name;
                o += "\": ";
            };
            field("file");
            appendJsonString(o, row.file);
            o += ", ";
            field("slaves");
            appendJsonInt(o, row.slaves);
            o += ", ";
            field("seconds_per_byte");
            appendJsonReal(o, s.secondsPerByte);
            o += ", ";
            field("latency_s");
            appendJsonReal(o, s.latency);
            o += ", ";
            field("time_unit");
            appendJsonString(o, unitName(s.timeUnit));
            o += ", ";
            field("cost");
            appendJsonString(o, costName(s));
            o += ", ";
            field("ns_per_unit");
            // Under measured cost this field is null, where CSV leaves it empty.
            if (s.costSource == CostSource::Counted) appendJsonReal(o, s.nanosPerUnit);
            else o += "null";
            o += ", ";
            field("interreduce");
            o += row.engine.interreduce ? "true" : "false";
            o += ", ";
            field("sugar");
            o += row.engine.sugar ? "true" : "false";
            o += ", ";
            field("syzygies");
            o += row.engine.syzygies ? "true" : "false";
            o += ", ";
            field("criteria");
            appendJsonString(o, criteriaName(row.engine.criteria));
            o += ", ";
            field("basis_size");
            appendJsonInt(o, row.basisSize);
            o += ", ";
            field("pairs_reduced");
            appendJsonInt(o, row.pairs);
            o += ", ";
            field("reduction_steps");
            appendJsonInt(o, row.steps);
            o += ", ";
            field("wall_time_s");
            appendJsonFixed(o, rowSeconds(row, row.wall));
            o += ", ";
            field("computing_time_s");
            appendJsonFixed(o, rowSeconds(row, row.computing));
            o += ", ";
            field("communication_time_s");
            appendJsonFixed(o, rowSeconds(row, row.communication));
            o += ", ";
            field("idling_time_s");
            appendJsonFixed(o, rowSeconds(row, row.idling));
            o += ", ";
            field("estimated_speedup");
            appendJsonFixed(o, row.speedup);
            o += ", ";
            if (sweep) {
                field("measured_speedup");
                appendJsonFixed(o, measuredSpeedup(reference, row));
                o += ", ";
                field("reference_slaves");
                appendJsonInt(o, reference.slaves);
                o += ", ";
            }
            field("report");
            appendJsonString(o, row.report);
            o += ", ";
            field("stopped");
            // An empty stop reason becomes null rather than an empty string.
            if (row.stopped.empty()) o += "null";
            else appendJsonString(o, row.stopped);
            // Decided per row from that row's settings, unlike CSV, where one flag covers all
            // rows.
            if (summarisesMaster(s)) {
                o += ", ";
                field("master_cost");
                appendJsonString(o, masterCostName(s.masterCost));
                o += ", ";
                field("master_time_s");
                appendJsonFixed(o, rowSeconds(row, row.master));
            }
            o += '}';
        }
    }
    o += firstRow ? "]}\n" : "\n]}\n";
    std::fputs(o.c_str(), out);
}

} // namespace velmora
