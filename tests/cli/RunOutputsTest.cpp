// The batch tool's outputs besides the report: the summary and the sweep's
// table as CSV and JSON, the trace, the chart and the speedup plot.
#include "support/CliRunner.hpp"
#include "support/MiniJson.hpp"
#include "support/MiniXml.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

using testing::freshTempDir;
using testing::Json;
using testing::JsonReader;
using testing::readWholeFile;
using testing::runTool;
using testing::with;
using testing::writeWholeFile;
using testing::XmlReader;

// Counted microsecond runs repeat exactly, so a text run and a CSV or JSON
// run of the same settings must show the same figures.
const std::vector<std::string> kCounted = {"--unit=us", "--cost=counted", "-s", "1e-6"};

// Fields between separators, empty ones kept; a final line end ends the last.
std::vector<std::string> split(std::string text, char sep) {
    // Only one trailing newline is dropped, and only when splitting into lines, so "a\nb\n" gives
    // two lines rather than a final empty one; other separators keep a trailing empty field.
    if (sep == '\n' && !text.empty() && text.back() == '\n') text.pop_back();
    std::vector<std::string> out;
    std::size_t start = 0;
    // Each separator found closes the field that began at start, and start then moves past it; for
    // example "a,,b" split on ',' gives "a", "", "b".
    for (std::size_t end; (end = text.find(sep, start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    // The text after the last separator is always pushed, so an empty text yields one empty field
    // rather than none.
    out.push_back(text.substr(start));
    return out;
}

// Stream extraction skips any run of whitespace, so the padding that aligns table columns
// disappears; a blank line gives no words.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Each test works in a fresh temporary directory holding an example input copied in as k.in, so
// the default report names all begin with "k.".
std::string setup(const std::string& example) {
    const std::string dir = freshTempDir();
    writeWholeFile(dir + "/k.in", readWholeFile(std::string(VELMORA_SOURCE_DIR) + "/examples/" + example));
    return dir;
}

TEST(RunOutputs, SweepAsCsvAndJsonHoldsTheTextTablesFigures) {
    const std::string dir = setup("katsura4.in");
    // The three runs spell the options differently (separate value, "=" form) but ask for the same
    // sweep, so any difference in figures is a formatting difference.
    const auto text = runTool(with(kCounted, {"--slaves", "1,2,4", "k.in"}), dir);
    const auto csv = runTool(with(kCounted, {"--slaves=1,2,4", "--format=csv", "k.in"}), dir);
    const auto json = runTool(with(kCounted, {"--slaves", "1,2,4", "--format", "json", "k.in"}), dir);
    ASSERT_EQ(text.status, 0) << text.err;
    ASSERT_EQ(csv.status, 0) << csv.err;
    ASSERT_EQ(json.status, 0) << json.err;

    // Text rows: slaves wall computing communication idling speedup measured report.
    const std::vector<std::string> textLines = split(text.out, '\n');
    // The text table has two lines before its three data rows, which is why rows are read from
    // index 2 below.
    ASSERT_EQ(textLines.size(), 5u) << text.out;
    const std::vector<std::string> csvLines = split(csv.out, '\n');
    ASSERT_EQ(csvLines.size(), 4u) << csv.out;
    const std::vector<std::string> header = split(csvLines[0], ',');
    std::map<std::string, std::size_t> column;
    // Columns are looked up by header name, so the checks hold whatever order the CSV puts them
    // in.
    for (std::size_t i = 0; i < header.size(); ++i) column[header[i]] = i;
    const Json doc = JsonReader::parse(json.out);
    ASSERT_EQ(doc["runs"].array.size(), 3u);

    const char* names[] = {"slaves",        "wall_time_s",       "computing_time_s", "communication_time_s",
                           "idling_time_s", "estimated_speedup", "measured_speedup", "report"};
    for (std::size_t row = 0; row < 3; ++row) {
        // The whitespace-split text row gives the eight figures in the order listed in names.
        const std::vector<std::string> t = words(textLines[row + 2]);
        const std::vector<std::string> c = split(csvLines[row + 1], ',');
        ASSERT_EQ(c.size(), header.size());
        const Json& j = doc["runs"][row];
        for (std::size_t k = 0; k < 8; ++k) {
            ASSERT_TRUE(column.count(names[k])) << names[k];
            // CSV cells are compared as strings, so CSV must print each figure with exactly the
            // same digits as the text table.
            EXPECT_EQ(c[column[names[k]]], t[k]) << names[k] << " row " << row;
            // The report column is a file name, so it is compared as a string; every other JSON
            // value must equal the text figure read back with stod, which holds only because
            // counted runs repeat exactly.
            if (k == 7) EXPECT_EQ(j[names[k]].string, t[k]);
            else EXPECT_EQ(j[names[k]].number, std::stod(t[k])) << names[k] << " row " << row;
        }
        EXPECT_EQ(c[column["file"]], "k.in");
        EXPECT_EQ(c[column["time_unit"]], "us");
        EXPECT_EQ(c[column["cost"]], "counted");
        EXPECT_EQ(c[column["seconds_per_byte"]], "1e-06");
        EXPECT_EQ(c[column["reference_slaves"]], "1");
        EXPECT_EQ(j["seconds_per_byte"].number, 1e-6);
        EXPECT_EQ(j["ns_per_unit"].number, 15);
        EXPECT_TRUE(j["stopped"].isNull());
    }
    // The first line of the text names the basis size.
    EXPECT_NE(textLines[0].find("basis size " + std::to_string(static_cast<int>(doc["runs"][0]["basis_size"].number))),
              std::string::npos);
}

// --master-cost adds the master's cost and busy time at the end of the CSV
// and JSON summaries; the default adds nothing.
TEST(RunOutputs, ChargedMasterEndsTheSummariesWithItsCostAndTime) {
    const std::string dir = setup("katsura4.in");
    // SCOPED_TRACE labels each failure with the master cost mode being checked.
    for (const char* cost : {"free", "measured", "counted"}) {
        SCOPED_TRACE(cost);
        const std::string option = std::string("--master-cost=") + cost;
        // Only "free" leaves the master uncharged; measured and counted both add the two trailing
        // columns.
        const bool charged = std::string(cost) != "free";
        const auto csv = runTool(with(kCounted, {"-n", "2", option, "--format=csv", "k.in"}), dir);
        const auto json = runTool(with(kCounted, {"-n", "2", option, "--format=json", "k.in"}), dir);
        ASSERT_EQ(csv.status, 0) << csv.err;
        ASSERT_EQ(json.status, 0) << json.err;
        const std::vector<std::string> lines = split(csv.out, '\n');
        // A single slave count gives one run: the header line and one data row.
        ASSERT_EQ(lines.size(), 2u) << csv.out;
        const std::vector<std::string> header = split(lines[0], ',');
        const std::vector<std::string> row = split(lines[1], ',');
        ASSERT_EQ(row.size(), header.size());
        const Json doc = JsonReader::parse(json.out);
        const Json& j = doc["runs"][0];
        if (!charged) {
            // Without a charged master the CSV ends with the stopped column and the JSON run has
            // neither master key.
            EXPECT_EQ(header.back(), "stopped");
            EXPECT_FALSE(j.has("master_cost"));
            EXPECT_FALSE(j.has("master_time_s"));
            continue;
        }
        ASSERT_GE(header.size(), 2u);
        EXPECT_EQ(header[header.size() - 2], "master_cost");
        EXPECT_EQ(header.back(), "master_time_s");
        // The second-to-last CSV cell repeats the chosen mode name.
        EXPECT_EQ(row[row.size() - 2], cost);
        const double master = std::stod(row.back());
        EXPECT_GT(master, 0);
        EXPECT_EQ(j["master_cost"].string, cost);
        // Two runs of a measured master differ; counted ones repeat exactly.
        if (std::string(cost) == "counted") {
            // The CSV and JSON come from two separate runs, so exact equality is expected only for
            // counted cost; a measured master is just checked to be positive.
            EXPECT_EQ(j["master_time_s"].number, master);
        } else {
            EXPECT_GT(j["master_time_s"].number, 0);
        }
        const auto wall = std::find(header.begin(), header.end(), "wall_time_s");
        ASSERT_NE(wall, header.end());
        // The wall time is located through its header position rather than a fixed column index.
        EXPECT_LT(master, std::stod(row[static_cast<std::size_t>(wall - header.begin())]))
            << "the master's busy time lies within the run";
    }
}

TEST(RunOutputs, SummaryAsCsvAndJsonForSeveralFiles) {
    const std::string dir = setup("katsura4.in");
    // A file name containing a comma checks that the CSV quotes that field.
    writeWholeFile(dir + "/with,comma.in", readWholeFile(dir + "/k.in"));
    // The text run covers only k.in, so its figures are compared with the first CSV row and the
    // first JSON run.
    const auto text = runTool(with(kCounted, {"-n", "3", "k.in"}), dir);
    const auto csv = runTool(with(kCounted, {"-n", "3", "--format=csv", "k.in", "with,comma.in"}), dir);
    const auto json = runTool(with(kCounted, {"-n3", "--format=json", "k.in", "with,comma.in"}), dir);
    ASSERT_EQ(csv.status, 0) << csv.err;
    ASSERT_EQ(json.status, 0) << json.err;
    // Text: "  basis size          N" ... one figure per line.
    std::map<std::string, std::string> figures;
    for (const std::string& line : split(text.out, '\n')) {
        auto w = words(line);
        // Figure lines start with two spaces; a trailing unit word "s" is dropped, the last word
        // is the value and the words before it form the name, so "  wall time   0.5 s" maps "wall
        // time" to "0.5".
        if (line.rfind("  ", 0) != 0 || w.size() < 2) continue;
        if (w.back() == "s") w.pop_back();
        std::string name = w[0];
        for (std::size_t k = 1; k + 1 < w.size(); ++k) name += " " + w[k];
        figures[name] = w.back();
    }
    const std::vector<std::string> lines = split(csv.out, '\n');
    ASSERT_EQ(lines.size(), 3u) << csv.out; // one header, then a row per file
    // A single run per file has no measured speedup, so that column is absent.
    EXPECT_EQ(lines[0].find("measured_speedup"), std::string::npos);
    // The second row starts with the quoted name and the slave count; it is not split because the
    // comma-based split would break the quoted field.
    EXPECT_EQ(lines[2].rfind("\"with,comma.in\",3,", 0), 0u) << lines[2];
    const std::vector<std::string> header = split(lines[0], ',');
    const std::vector<std::string> row = split(lines[1], ',');
    ASSERT_EQ(row.size(), header.size());
    std::map<std::string, std::string> csvFigures;
    for (std::size_t i = 0; i < header.size(); ++i) csvFigures[header[i]] = row[i];
    EXPECT_EQ(csvFigures["basis_size"], figures["basis size"]);
    EXPECT_EQ(csvFigures["pairs_reduced"], figures["pairs reduced"]);
    EXPECT_EQ(csvFigures["reduction_steps"], figures["reduction steps"]);
    EXPECT_EQ(csvFigures["wall_time_s"], figures["wall time"]);
    EXPECT_EQ(csvFigures["idling_time_s"], figures["idling time"]);
    EXPECT_EQ(csvFigures["computing_time_s"], figures["computing time"]);
    EXPECT_EQ(csvFigures["communication_time_s"], figures["communication time"]);
    EXPECT_EQ(csvFigures["estimated_speedup"], figures["speedup"]);
    // The report name is built from the input's base name, slave count, time unit, cost mode and
    // seconds per byte.
    EXPECT_EQ(csvFigures["report"], "k.s3.us.counted.spb1e-06.out"); // named after its settings

    const Json doc = JsonReader::parse(json.out);
    ASSERT_EQ(doc["runs"].array.size(), 2u);
    EXPECT_EQ(doc["runs"][1]["file"].string, "with,comma.in");
    EXPECT_EQ(doc["runs"][0]["pairs_reduced"].number, std::stod(figures["pairs reduced"]));
    EXPECT_EQ(doc["runs"][0]["wall_time_s"].number, std::stod(figures["wall time"]));
    EXPECT_FALSE(doc["runs"][0].has("measured_speedup"));
}

// The trace's complete events are the report's event lines, slave by slave.
TEST(RunOutputs, TraceMatchesTheReportsEvents) {
    const std::string dir = setup("cyclic4.in");
    const auto r = runTool(with(kCounted, {"-n", "3", "--trace", "run.json", "k.in"}), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const Json trace = JsonReader::parse(readWholeFile(dir + "/run.json"));
    std::map<int, std::vector<const Json*>> bySlave;
    int counters = 0;
    for (const Json& e : trace["traceEvents"].array) {
        // Complete ("X") events are grouped by tid minus one, so tid 1 holds slave 0's events;
        // "queue length" counter events are counted separately.
        if (e["ph"].string == "X") bySlave[static_cast<int>(e["tid"].number) - 1].push_back(&e);
        if (e["ph"].string == "C" && e["name"].string == "queue length") ++counters;
    }
    const std::vector<std::string> report = split(readWholeFile(dir + "/k.s3.us.counted.spb1e-06.out"), '\n');
    std::size_t i = 0;
    while (i < report.size() && report[i].find("number of events for MASTER") == std::string::npos) ++i;
    ASSERT_LT(i, report.size());
    // The trace must hold one queue-length counter per master event.
    EXPECT_EQ(counters, std::stoi(report[i]));
    // This skips the count line and the master's event lines; each slave then follows as a count
    // line and that many event lines.
    i += 1 + static_cast<std::size_t>(std::stoi(report[i]));
    const char* names[] = {"", "reducing", "", "receiving data", "sending results", "receiving updates"};
    for (int s = 0; s < 3; ++s) {
        const int count = std::stoi(report[i++]);
        ASSERT_EQ(bySlave[s].size(), static_cast<std::size_t>(count)) << "slave " << s;
        for (int k = 0; k < count; ++k) {
            // Each event line gives start, end and a kind code, and the code indexes names to get
            // the trace event's name.
            const auto f = words(report[i++]);
            const Json& x = *bySlave[s][static_cast<std::size_t>(k)];
            EXPECT_EQ(x["ts"].number, std::stod(f[0])); // microseconds already
            // With the microsecond unit, ts is the start as written and dur is end minus start.
            EXPECT_EQ(x["dur"].number, std::stod(f[1]) - std::stod(f[0]));
            EXPECT_EQ(x["name"].string, names[std::stoi(f[2])]);
        }
    }
    EXPECT_EQ(trace["otherData"]["input"].string, "k.in");
}

TEST(RunOutputs, ChartAndPlotAreSvgDocuments) {
    const std::string dir = setup("katsura4.in");
    auto r = runTool(with(kCounted, {"-n", "4", "--chart", "chart.svg", "k.in"}), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto chart = XmlReader::parse(readWholeFile(dir + "/chart.svg"));
    ASSERT_FALSE(chart.empty());
    // The first element parsed must be the svg root.
    EXPECT_EQ(chart.front().name, "svg");
    int polylines = 0;
    bool stats = false;
    for (const auto& e : chart) {
        // The bool comparison adds 1 for each polyline.
        polylines += e.name == "polyline";
        stats = stats || (e.name == "text" && e.text.rfind("t(WALL) = ", 0) == 0);
    }
    EXPECT_EQ(polylines, 3); // the busy curve and the two scales
    EXPECT_TRUE(stats);

    r = runTool(with(kCounted, {"--slaves", "1,2,4", "--plot", "plot.svg", "k.in"}), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto plot = XmlReader::parse(readWholeFile(dir + "/plot.svg"));
    int series = 0;
    bool title = false;
    for (const auto& e : plot) {
        if (e.name == "polyline") {
            ++series;
            // Each series has one point per slave count, three here, with points separated by
            // single spaces.
            EXPECT_EQ(split(e.attr("points"), ' ').size(), 3u);
        }
        // The plot's title is a text element equal to the input file name.
        title = title || (e.name == "text" && e.text == "k.in");
    }
    EXPECT_EQ(series, 3); // wall time, estimated and measured speedup
    EXPECT_TRUE(title);
}

TEST(RunOutputs, UsageErrorsAndUnwritableOutputs) {
    const std::string dir = setup("katsura4.in");
    writeWholeFile(dir + "/b.in", readWholeFile(dir + "/k.in"));
    // Each case pairs arguments with the message expected as the first line of the error output
    // after the tool's prefix.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--format=xml", "k.in"}, "--format needs text, csv or json"},
        {{"--trace", "t.json", "k.in", "b.in"}, "--trace names the trace of one file computed once"},
        {{"--trace=t.json", "--slaves=1,2", "k.in"}, "--trace names the trace of one file computed once"},
        {{"--chart=c.svg", "--slaves=1,2", "k.in"}, "--chart names the chart of one file computed once"},
        {{"--plot=p.svg", "k.in"}, "--plot draws the --slaves study of one file"},
        {{"--plot=p.svg", "--slaves=1,2", "k.in", "b.in"}, "--plot draws the --slaves study of one file"},
        {{"--trace=", "k.in"}, "--trace needs a file name"},
    };
    for (const auto& [args, message] : cases) {
        const auto r = runTool(args, dir);
        // Usage errors end with status 2, unlike the output failure below, which ends with 1.
        EXPECT_EQ(r.status, 2) << message;
        // Only the first line of the error output is compared, so any usage text printed after it
        // does not matter.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "velmora-run: " + message);
    }
    // An output that cannot be written is named and ends with status 1; the
    // report is still written.
    const auto r = runTool(with(kCounted, {"-n", "2", "--trace", "missing/t.json", "k.in"}), dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("velmora-run: missing/t.json: "), std::string::npos) << r.err;
    // The trace failure does not stop the report, which must exist and be non-empty.
    EXPECT_FALSE(readWholeFile(dir + "/k.s2.us.counted.spb1e-06.out").empty());
}

} // namespace
} // namespace velmora
