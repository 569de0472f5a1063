/*
 * Collects pairs, report callbacks and clean-ups in one registry while static initialisers run,
 * then main() runs the benchmarks through a console reporter that also stores figures by function
 * name. Clean-ups come next, then the ratios, then the reports, which read the stored figures.
 * Failures go to stderr last and decide the exit code.
 */
#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace bench {

namespace {

struct Pair {
    std::string label, figure, floor;
};

struct Registry {
    std::vector<Pair> pairs;
    std::vector<std::function<void(const Results&)>> reports;
    std::vector<std::function<void()>> cleanUps;
};

// A function-local static is built on first use, so initialisers in other source files can
// register before this file's own globals are set up.
Registry& registry() {
    static Registry r;
    return r;
}

double unitSeconds(benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond:
            return 1e-9;
        case benchmark::kMicrosecond:
            return 1e-6;
        case benchmark::kMillisecond:
            return 1e-3;
        default:
            // Seconds, the one unit without a case above.
            return 1.0;
    }
}

// The console table as usual, keeping each figure and every failure.
class Reporter : public benchmark::ConsoleReporter {
  public:
    // Colours off, so the lines printed after the table start clean when the output is read back.
    Reporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // The function name leaves out arguments and repetition suffixes, so runs of one
            // function share a key and the last one stored wins.
            const std::string name = run.run_name.function_name;
            // A failed run stores no figure, so it cannot feed a ratio.
            if (run.error_occurred) {
                failures.push_back(name + ": " + run.error_message);
            } else if ((run.run_type == Run::RT_Iteration && run.iterations > 0) ||
                       (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")) {
                // With --benchmark_repetitions the median of the repetitions, which follows them.
                results.figures[name] = {run.GetAdjustedRealTime(), unitSeconds(run.time_unit),
                                         benchmark::GetTimeUnitString(run.time_unit)};
            }
        }
        // The base class still prints the table; without this call the results would be kept but
        // not shown.
        ConsoleReporter::ReportRuns(runs);
    }

    Results results;
    std::vector<std::string> failures;
};

}  // namespace

double Results::time(const std::string& name) const {
    const auto found = figures.find(name);
    return found == figures.end() ? -1.0 : found->second.time;
}

std::string Results::unit(const std::string& name) const {
    const auto found = figures.find(name);
    return found == figures.end() ? std::string() : found->second.unit;
}

// Scaling by the unit makes figures comparable: 1500 us and 1.5 ms both give 0.0015.
double Results::seconds(const std::string& name) const {
    const auto found = figures.find(name);
    return found == figures.end() ? -1.0 : found->second.time * found->second.unitSeconds;
}

double ratio(const Results& results, const std::string& figure, const std::string& floor) {
    const double a = results.seconds(figure), b = results.seconds(floor);
    // The floor test also rejects zero, which avoids a division by zero; a figure of zero is still
    // valid and gives 0.
    return a < 0.0 || b <= 0.0 ? -1.0 : a / b;
}

// The constant true result lets registrations be chained with && in one initialiser; a false would
// skip the rest of the chain.
bool pair(const std::string& label, const std::string& figure, const std::string& floor) {
    registry().pairs.push_back({label, figure, floor});
    return true;
}

bool report(std::function<void(const Results&)> lines) {
    registry().reports.push_back(std::move(lines));
    return true;
}

bool atEnd(std::function<void()> cleanUp) {
    registry().cleanUps.push_back(std::move(cleanUp));
    return true;
}

}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so anything left is a mistake and stops the
    // program before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::Registry& registry = bench::registry();
    // Clean-ups run in registration order. The figures live in the reporter, so they outlast what
    // is freed here.
    for (const auto& cleanUp : registry.cleanUps) cleanUp();
    const bench::Results& results = reporter.results;
    for (const bench::Pair& p : registry.pairs) {
        const double r = bench::ratio(results, p.figure, p.floor);
        // A negative ratio means a missing figure or no usable floor, as when a filter left one
        // benchmark out.
        if (r < 0.0) continue;
        std::printf("ratio %s: %.2f (%s %.4g %s, floor %s %.4g %s)\n", p.label.c_str(), r, p.figure.c_str(),
                    results.time(p.figure), results.unit(p.figure).c_str(), p.floor.c_str(),
                    results.time(p.floor), results.unit(p.floor).c_str());
    }
    for (const auto& lines : registry.reports) lines(results);
    // Flushed before writing to stderr, so failures follow the results when both streams share one
    // destination.
    std::fflush(stdout);
    for (const std::string& failure : reporter.failures)
        std::fprintf(stderr, "benchmark failed: %s\n", failure.c_str());
    return reporter.failures.empty() ? 0 : 1;
}
