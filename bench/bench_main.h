#pragma once
// The one main() of the benchmark programs (bench_main.cpp): it runs the program's benchmarks with the
// usual table, then prints every figure beside its floor and their ratio, measured in the same run:
//
//   ratio frame_step/box2d: 1.02 (BM_FrameStep 10.41 us, floor BM_Box2DAlone 10.20 us)
//
// A program registers its pairs, and any lines of its own, at start-up:
//
//   const bool registered = bench::pair("frame_step/box2d", "BM_FrameStep", "BM_Box2DAlone");
//
// With --benchmark_repetitions=N the figures are the medians of the N repetitions.
//
// A benchmark that fails (state.SkipWithError) fails the program: it prints the error and exits 1, so
// a figure that measured nothing is never read as a result.

#include <functional>
#include <map>
#include <string>

namespace bench {

// The figures of the run: each benchmark's adjusted real time per iteration, in its own unit.
class Results {
  public:
    // Time per iteration of the benchmark function `name`, or -1 when it did not run.
    double time(const std::string& name) const;
    // "ns", "us", "ms" or "s"; empty when it did not run.
    std::string unit(const std::string& name) const;
    // Time in seconds (-1 when it did not run), for figures measured in different units.
    double seconds(const std::string& name) const;

    struct Figure {
        double time = 0.0;
        double unitSeconds = 1.0;
        std::string unit;
    };
    std::map<std::string, Figure> figures;
};

// Prints "ratio <label>: X (...)" after the table when both benchmarks ran (ours / floor).
bool pair(const std::string& label, const std::string& figure, const std::string& floor);
// Lines of the program's own (shares of a frame budget, ...) printed after the ratios.
bool report(std::function<void(const Results&)> lines);
// Runs once the benchmarks are done, before the reports (frees what the benchmarks shared).
bool atEnd(std::function<void()> cleanUp);
// The ratio of two figures of the run, or -1 when either did not run.
double ratio(const Results& results, const std::string& figure, const std::string& floor);

}  // namespace bench
