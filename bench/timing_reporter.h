#pragma once
// Console output as usual, keeping each benchmark's adjusted real time per iteration (in the unit the
// benchmark asked for), so a program can print ratios measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class TimingReporter : public benchmark::ConsoleReporter {
  public:
    // Colours off, so the lines printed after the table start clean when the output is read back.
    TimingReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Time per iteration of the benchmark function `name`, or -1 when it did not run.
    double time(const std::string& name) const {
        const auto found = times_.find(name);
        return found == times_.end() ? -1.0 : found->second;
    }

    // Prints "ratio <label>: X" (ours / floor) when both ran; returns the ratio or -1.
    double printRatio(const char* label, const std::string& ours, const std::string& floor) const {
        const double a = time(ours);
        const double b = time(floor);
        if (a < 0.0 || b <= 0.0) return -1.0;
        std::printf("ratio %s: %.2f\n", label, a / b);
        std::fflush(stdout);
        return a / b;
    }

  private:
    std::map<std::string, double> times_;
};
