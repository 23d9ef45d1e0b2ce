/*
 * Checks the summary writers for one run and for a sweep of runs, in text, CSV and JSON. Each
 * writer is fed SummaryRow values built by row() and captured as a string by written(), and JSON
 * output is read back with the test JSON reader. The tests cover the exact CSV bytes and quoting,
 * and JSON nulls for undefined numbers. They also cover exact decimal times per unit, the sweep's
 * measured speedup against its fewest-slave row, the empty-run hint, and the optional master
 * columns placed after every other field.
 */
#include "output/SummaryTable.hpp"

#include "support/MiniJson.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

using namespace velmora;
using velmora::testing::Json;
using velmora::testing::JsonReader;

namespace {

// Runs the writer into a POSIX memory stream and copies the bytes out; fclose must come before the
// copy, because the buffer and size are only final once the stream is flushed.
std::string written(const std::function<void(std::FILE*)>& write) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
    write(f);
    std::fclose(f);
    std::string text(data, size);
    std::free(data);
    return text;
}

// Builds a row whose file name holds a quote and a comma, so every format's escaping is exercised.
SummaryRow row(int slaves, RunTime wall, RunTime computing) {
    SummaryRow r;
    r.file = "dir/a \"b\",c.in";
    r.slaves = slaves;
    r.settings.numSlaves = slaves;
    r.basisSize = 7;
    r.pairs = 12;
    r.steps = 40;
    r.wall = wall;
    r.computing = computing;
    r.communication = 3;
    // Idling is allowed to go negative. For row(1, 0, 0) it is 0 - 3 - 0 = -3, which prints as
    // -0.003 s.
    r.idling = wall * slaves - 3 - computing;
    // The estimate is taken in float from seconds. For row(2, 500, 100) it is 0.1 / 0.5 = 0.2;
    // wall 0 with computing 0 gives 0/0, which is NaN.
    r.speedup = static_cast<double>(static_cast<float>(computing * 0.001f)) /
                static_cast<double>(static_cast<float>(wall * 0.001f));
    r.report = "dir/a.s" + std::to_string(slaves) + ".out";
    return r;
}

TEST(SummaryTable, FormatNames) {
    SummaryFormat f = SummaryFormat::Text;
    EXPECT_TRUE(parseSummaryFormat("csv", f));
    EXPECT_EQ(f, SummaryFormat::Csv);
    EXPECT_TRUE(parseSummaryFormat("json", f));
    EXPECT_EQ(f, SummaryFormat::Json);
    EXPECT_TRUE(parseSummaryFormat("text", f));
    EXPECT_EQ(f, SummaryFormat::Text);
    // Names are matched exactly: an empty string, upper case, an unknown name and a trailing space
    // are all refused.
    for (const char* bad : {"", "CSV", "xml", "json "}) EXPECT_FALSE(parseSummaryFormat(bad, f)) << bad;
}

// A wall time of 0 has no speedup: the text prints what printf makes of it,
// CSV an empty field and JSON null; names with quotes and commas survive.
TEST(SummaryTable, WallTimeZeroAndAwkwardNames) {
    std::vector<SummaryRow> rows = {row(1, 0, 0), row(2, 500, 100)};
    // The first row has no stopped reason, so its CSV field is empty and its JSON value is null.
    rows[1].stopped = "at the time limit";

    const std::string csv = written([&](std::FILE* f) {
        writeSummaryCsvHeader(f, true);
        writeSummaryCsvRows(f, rows, true);
    });
    // The file name is wrapped in quotes with its inner quotes doubled. With a measured cost,
    // ns_per_unit is an empty field. Row 1's estimate is 0/0, so its field is empty; its measured
    // speedup is also empty because 1 * 0 / 0 is undefined. Row 2's measured speedup is 1 * 0 /
    // 500 = 0, and its idling is 2 * 500 - 3 - 100 = 897 units, which prints as 0.897000.
    const std::string expected =
        "file,slaves,seconds_per_byte,latency_s,time_unit,cost,ns_per_unit,interreduce,sugar,syzygies,criteria,"
        "basis_size,pairs_reduced,reduction_steps,"
        "wall_time_s,computing_time_s,communication_time_s,idling_time_s,estimated_speedup,measured_speedup,"
        "reference_slaves,report,stopped\n"
        "\"dir/a "
        "\"\"b\"\",c.in\",1,3e-07,0.0003,ms,measured,,no,no,no,classic,7,12,40,0.000000,0.000000,0.003000,-0.003000,,,"
        "1,"
        "dir/a.s1.out,\n"
        "\"dir/a "
        "\"\"b\"\",c.in\",2,3e-07,0.0003,ms,measured,,no,no,no,classic,7,12,40,0.500000,0.100000,0.003000,0.897000,0."
        "200000,"
        "0.000000,1,dir/a.s2.out,at the time limit\n";
    EXPECT_EQ(csv, expected);

    // The rows are passed as a single sweep, so the JSON holds both runs under "runs".
    const Json doc = JsonReader::parse(written([&](std::FILE* f) { writeSummaryJson(f, {rows}, true); }));
    ASSERT_EQ(doc["runs"].array.size(), 2u);
    EXPECT_EQ(doc["runs"][0]["file"].string, "dir/a \"b\",c.in");
    EXPECT_TRUE(doc["runs"][0]["estimated_speedup"].isNull());
    EXPECT_TRUE(doc["runs"][0]["measured_speedup"].isNull());
    EXPECT_TRUE(doc["runs"][0]["stopped"].isNull());
    EXPECT_EQ(doc["runs"][1]["stopped"].string, "at the time limit");
    // Exact equality holds because the printed 0.897000 parses to the same double as 0.897.
    EXPECT_EQ(doc["runs"][1]["idling_time_s"].number, 0.897);
    EXPECT_TRUE(doc["runs"][1]["ns_per_unit"].isNull());

    // With no sweeps at all the writer still emits a document with an empty runs array.
    const std::string empty = written([&](std::FILE* f) { writeSummaryJson(f, {}, false); });
    EXPECT_EQ(JsonReader::parse(empty)["runs"].array.size(), 0u);
}

// The text gives times exactly as their unit holds them, with no float noise
// (10612 ms is 10.612 s, not 10.612001), one slave in the singular, and no
// speedup where no time has passed.
TEST(SummaryTable, TextTimesAreExactAndOneSlaveIsSingular) {
    struct Case {
        int slaves;
        RunTime wall;
        TimeUnit unit;
        const char* head;
        const char* wallLine;
        const char* speedup;
    };
    // Speedups here are 100 / 10612 = 0.009423 and 100 / 10612345 ≈ 0.0000094, which rounds to
    // 0.000009 at six places.
    const Case cases[] = {
        {1, 10612, TimeUnit::Milliseconds, ": 1 slave, ", "  wall time           10.612 s", "0.009423"},
        {4, 10612345, TimeUnit::Microseconds, ": 4 slaves, ", "  wall time           10.612345 s", "0.000009"},
        {2, 0, TimeUnit::Milliseconds, ": 2 slaves, ", "  wall time           0.000 s", "n/a"},
    };
    for (const Case& c : cases) {
        SummaryRow r = row(c.slaves, c.wall, 100);
        r.settings.timeUnit = c.unit;
        // row() with wall 0 and computing 100 gives 0.1 / 0, which is infinity rather than NaN, so
        // NaN is set here to reach the n/a branch.
        if (c.wall == 0) r.speedup = std::nan("");
        const std::string text = written([&](std::FILE* f) { writeSummaryText(f, r); });
        EXPECT_NE(text.find(c.head), std::string::npos) << text;
        EXPECT_NE(text.find(std::string(c.wallLine) + "\n"), std::string::npos) << text;
        // The label is padded to a fixed column, so the expected value starts right after the
        // spaces.
        EXPECT_NE(text.find(std::string("  speedup             ") + c.speedup + "\n"), std::string::npos) << text;
    }
    // Idle times below zero keep their sign.
    const std::string text = written([&](std::FILE* f) { writeSummaryText(f, row(1, 0, 0)); });
    EXPECT_NE(text.find("  idling time         -0.003 s\n"), std::string::npos) << text;
    // In the second row both speedups are undefined: its own 0/0 estimate, and a measurement
    // against a 10612-unit reference with a wall time of 0.
    const std::string sweep = written([&](std::FILE* f) { writeSweepText(f, {row(1, 10612, 100), row(2, 0, 0)}); });
    // The wall time is right-aligned in its column, hence the leading spaces.
    EXPECT_NE(sweep.find("      10.612 "), std::string::npos) << sweep;
    // Neither printf spelling of an undefined value may appear in the sweep table.
    EXPECT_EQ(sweep.find("nan"), std::string::npos) << sweep;
    EXPECT_EQ(sweep.find("inf"), std::string::npos) << sweep;
}

// Counts given falling still measure against the fewest slaves, in every format.
TEST(SummaryTable, SweepGivenInFallingOrderMeasuresAgainstTheFewestSlaves) {
    // The reference is the one-slave row even though it comes last. The four-slave row measures 1
    // * 1000 / 250 = 4 and the reference measures 1 * 1000 / 1000 = 1.
    const std::vector<SummaryRow> rows = {row(4, 250, 100), row(1, 1000, 100)};
    const std::string text = written([&](std::FILE* f) { writeSweepText(f, rows); });
    EXPECT_NE(text.find(" 4.000000  "), std::string::npos) << text;
    const std::string csv = written([&](std::FILE* f) { writeSummaryCsvRows(f, rows, true); });
    // The measured speedup is followed directly by reference_slaves, which is 1 here.
    EXPECT_NE(csv.find(",4.000000,1,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",1.000000,1,"), std::string::npos) << csv;
    const Json doc = JsonReader::parse(written([&](std::FILE* f) { writeSummaryJson(f, {rows}, true); }));
    EXPECT_EQ(doc["runs"][0]["measured_speedup"].number, 4.0);
    EXPECT_EQ(doc["runs"][0]["reference_slaves"].number, 1.0);
}

TEST(SummaryTable, MeasuredSpeedupAgainstTheFirstRun) {
    const SummaryRow first = row(2, 724, 100);
    const SummaryRow later = row(8, 248, 100);
    // The reference's own two slaves count: 2 * T(2) / T(8).
    EXPECT_NEAR(measuredSpeedup(first, later), 2 * 724.0 / 248.0, 1e-5);
    // A run measured against itself gives exactly its slave count.
    EXPECT_EQ(measuredSpeedup(first, first), 2.0);
    // Both wall times are 0, so the 0/0 ratio is NaN.
    EXPECT_TRUE(std::isnan(measuredSpeedup(row(1, 0, 0), row(2, 0, 0))));
}

} // namespace

namespace {

// The text summary says why a run looks empty on its computing line, and
// only then.
TEST(SummaryTable, TextNamesTheUnitFixOnlyForARunThatLooksEmpty) {
    struct Case {
        const char* what;
        TimeUnit unit;
        RunTime computing;
        int steps;
        bool hint;
    };
    // Only the first case looks empty: milliseconds, zero computing time and at least one step.
    // Without steps, with computing time, or in microseconds there is no hint.
    const Case cases[] = {
        {"steps without computing time", TimeUnit::Milliseconds, 0, 40, true},
        {"no steps", TimeUnit::Milliseconds, 0, 0, false},
        {"computing time", TimeUnit::Milliseconds, 100, 40, false},
        {"microseconds", TimeUnit::Microseconds, 0, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SummaryRow r = row(2, 500, c.computing);
        r.steps = c.steps;
        r.settings.timeUnit = c.unit;
        EXPECT_EQ(looksEmpty(r), c.hint);
        const std::string text = written([&](std::FILE* f) { writeSummaryText(f, r); });
        const std::size_t at = text.find("  computing time ");
        ASSERT_NE(at, std::string::npos) << text;
        // Takes the computing line up to its newline, so the hint is searched only where it
        // belongs.
        const std::string line = text.substr(at, text.find('\n', at) - at);
        EXPECT_EQ(line.find("--unit us") != std::string::npos, c.hint) << line;
        // A line with the hint must not end in " s", and a line without it must; the hint
        // therefore comes after the time.
        EXPECT_EQ(line.rfind(" s") + 2 == line.size(), !c.hint) << line;
    }
}

} // namespace

namespace {

// CSV and JSON carry every setting of each run beside its figures, and the
// sweep's measured speedup n0 * T(n0) / T(n) against the fewest slaves.
TEST(SummaryTable, CsvAndJsonCarryEverySettingAndTheMeasuredSpeedup) {
    std::vector<SummaryRow> rows = {row(4, 300, 100), row(2, 500, 100)};
    for (SummaryRow& r : rows) {
        r.file = "k.in"; // no comma to quote: the fields split at every comma
        r.settings.secondsPerByte = 2e-6;
        r.settings.latency = 0.001;
        r.settings.timeUnit = TimeUnit::Microseconds;
        r.settings.costSource = CostSource::Counted;
        r.settings.nanosPerUnit = 20;
        // The aggregate order is interreduce, sugar, syzygies, criteria, which is why the expected
        // cells read no, yes, yes, gm.
        r.engine = EngineOptions{false, true, true, PairCriteria::GebauerMoeller};
    }
    const std::string csv = written([&](std::FILE* f) {
        writeSummaryCsvHeader(f, true);
        writeSummaryCsvRows(f, rows, true);
    });
    std::vector<std::vector<std::string>> cells;
    std::size_t start = 0;
    // Splits the CSV into lines and each line at every comma; this naive split only works because
    // no field here is quoted.
    for (std::size_t end; (end = csv.find('\n', start)) != std::string::npos; start = end + 1) {
        cells.emplace_back();
        const std::string line = csv.substr(start, end - start);
        std::size_t from = 0;
        for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
            cells.back().push_back(line.substr(from, comma - from));
        cells.back().push_back(line.substr(from));
    }
    // One header line and two data lines.
    ASSERT_EQ(cells.size(), 3u) << csv;
    std::map<std::string, std::string> first;
    // Pairs header names with the first data row; at() stops the test if the row has fewer cells
    // than the header.
    for (std::size_t k = 0; k < cells[0].size(); ++k) first[cells[0][k]] = cells[1].at(k);
    // The reference is the two-slave row, though it comes second: 2 * 500 / 300 = 3.333333.
    const std::map<std::string, std::string> expected = {
        {"slaves", "4"},           {"seconds_per_byte", "2e-06"},
        {"latency_s", "0.001"},    {"time_unit", "us"},
        {"cost", "counted"},       {"ns_per_unit", "20"},
        {"interreduce", "no"},     {"sugar", "yes"},
        {"syzygies", "yes"},       {"criteria", "gm"},
        {"reference_slaves", "2"}, {"measured_speedup", "3.333333"}, // 2 * 500 / 300
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(first[name], value) << name;

    const Json doc = JsonReader::parse(written([&](std::FILE* f) { writeSummaryJson(f, {rows}, true); }));
    const Json& j = doc["runs"][0];
    EXPECT_EQ(j["slaves"].number, 4);
    EXPECT_EQ(j["seconds_per_byte"].number, 2e-6);
    EXPECT_EQ(j["latency_s"].number, 0.001);
    EXPECT_EQ(j["time_unit"].string, "us");
    EXPECT_EQ(j["cost"].string, "counted");
    EXPECT_EQ(j["ns_per_unit"].number, 20);
    // The summary's JSON gives these options as booleans, not yes/no strings.
    EXPECT_FALSE(j["interreduce"].boolean);
    EXPECT_TRUE(j["sugar"].boolean);
    EXPECT_TRUE(j["syzygies"].boolean);
    EXPECT_EQ(j["criteria"].string, "gm");
    EXPECT_NEAR(j["measured_speedup"].number, 2 * 500.0 / 300.0, 1e-6);
    EXPECT_EQ(j["reference_slaves"].number, 2);
}

} // namespace

namespace {

// The basis is called reduced only when Interreduce made it so, in the
// summary and the sweep's first line alike.
TEST(SummaryTable, TheBasisIsCalledReducedOnlyWithInterreduce) {
    for (const bool interreduce : {false, true}) {
        SummaryRow r = row(2, 500, 100);
        r.engine.interreduce = interreduce;
        const std::string name = interreduce ? "reduced basis size" : "basis size";
        const std::string text = written([&](std::FILE* f) { writeSummaryText(f, r); });
        // The label is padded to 20 columns: "basis size" gets 10 spaces and "reduced basis size"
        // gets 2.
        EXPECT_NE(text.find("\n  " + name + std::string(20 - name.size(), ' ') + "7\n"), std::string::npos) << text;
        // The word "reduced" must not appear anywhere in the text without interreduce.
        EXPECT_EQ(text.find("reduced basis") != std::string::npos, interreduce) << text;
        const std::string sweep = written([&](std::FILE* f) { writeSweepText(f, {r}); });
        // The sweep names the basis on its first line in the form ": name 7, ".
        EXPECT_NE(sweep.find(": " + name + " 7, "), std::string::npos) << sweep;
    }
}

// A charged master adds its cost and busy time after every other column and
// field; a free one adds nothing, so a default summary reads as before.
TEST(SummaryTable, ChargedMasterEndsEachRowWithItsCostAndTime) {
    struct Case {
        MasterCost cost;
        TimeUnit unit;
        RunTime master;
        const char* name;
        const char* seconds;
    };
    // The seconds are the master time in its unit: 25 ms is 0.025000 s and 1234567 µs is 1.234567
    // s.
    const Case cases[] = {{MasterCost::Measured, TimeUnit::Milliseconds, 25, "measured", "0.025000"},
                          {MasterCost::Counted, TimeUnit::Microseconds, 1234567, "counted", "1.234567"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SummaryRow> rows = {row(1, 400, 100), row(2, 300, 100)};
        for (SummaryRow& r : rows) {
            r.file = "k.in";
            r.settings.masterCost = c.cost;
            r.settings.timeUnit = c.unit;
            r.master = c.master;
        }
        // Both costs in these cases count as a charged master.
        ASSERT_TRUE(summarisesMaster(rows[0].settings));
        for (const bool sweep : {false, true}) {
            const std::string plain = written([&](std::FILE* f) {
                writeSummaryCsvHeader(f, sweep);
                writeSummaryCsvRows(f, rows, sweep);
            });
            const std::string charged = written([&](std::FILE* f) {
                // The extra true argument asks for the master columns; the plain call leaves them
                // out.
                writeSummaryCsvHeader(f, sweep, true);
                writeSummaryCsvRows(f, rows, sweep, true);
            });
            // Line by line: the same text, then the two columns.
            std::size_t p = 0, q = 0;
            // Three lines: the header and the two rows. Each charged line must equal the plain
            // line with the two fields appended.
            for (int line = 0; line < 3; ++line) {
                const std::size_t pe = plain.find('\n', p);
                const std::size_t qe = charged.find('\n', q);
                ASSERT_NE(pe, std::string::npos);
                ASSERT_NE(qe, std::string::npos);
                const std::string before = plain.substr(p, pe - p);
                const std::string after = charged.substr(q, qe - q);
                const std::string added =
                    line == 0 ? std::string(",master_cost,master_time_s") : std::string(",") + c.name + "," + c.seconds;
                EXPECT_EQ(after, before + added) << "line " << line;
                p = pe + 1;
                q = qe + 1;
            }
            // After the third line the charged output must end, with no extra line.
            EXPECT_EQ(q, charged.size());
        }
        const Json doc = JsonReader::parse(written([&](std::FILE* f) { writeSummaryJson(f, {rows}, true); }));
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(doc["runs"][k]["master_cost"].string, c.name);
            // The JSON number must equal the CSV's six-place value read as a double.
            EXPECT_EQ(doc["runs"][k]["master_time_s"].number, std::stod(c.seconds));
        }
    }
    // Free: nothing of the master, in JSON either.
    const std::vector<SummaryRow> free = {row(1, 400, 100)};
    // Default settings do not charge the master.
    EXPECT_FALSE(summarisesMaster(free[0].settings));
    const std::string json = written([&](std::FILE* f) { writeSummaryJson(f, {free}, false); });
    // The file name holds no "master", so any match would come from a master field.
    EXPECT_EQ(json.find("master"), std::string::npos) << json;
}

} // namespace
