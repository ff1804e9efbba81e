#pragma once
// How a cost grows with its work: the benchmarks of one program each run a cost at a few sizes
// of its work (plants, particles, widgets, animals), a repetition at a time, and report the
// work done as the counter "items". This reporter prints Google Benchmark's usual lines and then,
// per benchmark, one table: each size's median time over the repetitions, its items, the time
// per item and how that figure moves as the work grows.
//
// A size of 0 is the baseline: the same frame with none of the work (a frame of the scene
// without plants, say). When a benchmark has one, the time per item is what each size costs
// over the baseline, divided by its items; else the whole time divided by its items. The last
// column is what the items beyond the previous size cost each: a linear cost keeps it steady.
// A drawn benchmark may report the counter "triangles" (submitted a frame); it gets a column.
//
//   int main(int argc, char** argv) {
//     ... benchmark::RegisterBenchmark("BM_Draw", ...)->Arg(0)->Arg(10)->Arg(100) ...
//     return bench::runScaling(argc, argv, {{"BM_Draw", "a frame drawn to glFinish", "widget"}});
//   }

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// What one benchmark measures, for its table's heading.
struct ScalingCost {
  std::string benchmark;  // the registered name, "BM_VegetationDraw"
  std::string what;       // "a frame drawn offscreen to glFinish"
  std::string item;       // "plant"
};

class ScalingReporter : public benchmark::ConsoleReporter {
 public:
  explicit ScalingReporter(std::vector<ScalingCost> costs) : costs_(std::move(costs)) {}
  void ReportRuns(const std::vector<Run>& runs) override;
  // The tables, in the order the costs were given (a markdown table each).
  void printTables() const;

 private:
  struct Size {
    std::vector<double> ms;     // per iteration, one figure a repetition
    std::vector<double> items;  // the "items" counter, one a repetition
    std::vector<double> triangles;  // the "triangles" counter of a drawn frame, when reported
  };
  std::vector<ScalingCost> costs_;
  std::map<std::string, std::map<long, Size>> runs_;  // benchmark → size → repetitions
};

// Takes "--smoke" off the command line: true when it was there. A smoke run is one repetition
// of the smallest sizes, a few iterations: it checks that the program runs, not how fast.
bool takeSmokeFlag(int& argc, char** argv);

// Runs the registered benchmarks with three repetitions interleaved in random order (each
// size's repetitions fall among the others', so the shared machine's load falls on all alike),
// unless the command line says otherwise (a smoke run: one), then prints the tables. The exit
// code for main.
int runScaling(int argc, char** argv, std::vector<ScalingCost> costs, bool smoke = false);

double median(std::vector<double> v);

}  // namespace bench
