/*
 * Turns a run of benchmarks into per-item cost tables. runScaling puts its default flags ahead of
 * the caller's, then hands the library a reporter that files each repetition under benchmark name
 * and size. The tables are printed once everything has run, since a median needs all of a size's
 * repetitions. Sizes sit in an ordered map, so each row can be compared with the next smaller one.
 */
#include "ScalingReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

// Sorts its own copy, so the caller's order survives. An even count averages the middle two: 1, 2,
// 3, 10 gives 2.5.
double median(std::vector<double> v) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void ScalingReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& r : runs) {
    // With repetitions the library also reports aggregates such as the mean; counting those as
    // samples would skew the median.
    if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
    const auto items = r.counters.find("items");
    if (items == r.counters.end()) continue;
    // An argument without leading digits parses as 0 and so lands in the baseline.
    Size& size = runs_[r.run_name.function_name][std::strtol(r.run_name.args.c_str(), nullptr, 10)];
    // The multiplier is units per second: 250 µs / 1e6 * 1e3 = 0.25 ms.
    size.ms.push_back(r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3);
    size.items.push_back(items->second.value);
    if (const auto t = r.counters.find("triangles"); t != r.counters.end()) size.triangles.push_back(t->second.value);
  }
}

void ScalingReporter::printTables() const {
  for (const ScalingCost& cost : costs_) {
    const auto found = runs_.find(cost.benchmark);
    if (found == runs_.end()) continue;
    const std::map<long, Size>& sizes = found->second;
    const auto zero = sizes.find(0);
    const double base = zero != sizes.end() ? median(zero->second.ms) : 0;
    std::printf("\n%s: %s, median of %zu runs; per %s%s\n\n", cost.benchmark.c_str(), cost.what.c_str(),
                sizes.begin()->second.ms.size(), cost.item.c_str(),
                zero != sizes.end() ? ": over the size-0 baseline" : ": the whole time");
    const bool drawn = !sizes.begin()->second.triangles.empty();
    std::printf("| size | ms | runs | %ss |%s µs per %s | against the first | µs per %s added |\n"
                "|---|---|---|---|%s---|---|---|\n",
                cost.item.c_str(), drawn ? " triangles |" : "", cost.item.c_str(), cost.item.c_str(), drawn ? "---|" : "");
    // NaN marks "no row yet": comparisons with it are false, so the first row gets no added cost.
    double first = NAN;
    double lastMs = NAN;
    double lastItems = NAN;
    for (const auto& [size, s] : sizes) {
      const double ms = median(s.ms);
      const double items = median(s.items);
      char runs[96] = "";
      size_t n = 0;
      for (double v : s.ms) {
        // snprintf returns the length it wanted, so n can pass the buffer's end; stopping here
        // keeps sizeof runs - n from wrapping.
        if (n >= sizeof runs) break;
        n += static_cast<size_t>(std::snprintf(runs + n, sizeof runs - n, n != 0 ? ", %.3g" : "%.3g", v));
      }
      // What the items beyond the previous size's cost each: steady when the cost is linear.
      const double added = items > lastItems ? (ms - lastMs) * 1e3 / (items - lastItems) : NAN;
      lastMs = ms;
      lastItems = items;
      char triangles[32] = "";
      if (drawn) std::snprintf(triangles, sizeof triangles, " %.0f |", median(s.triangles));
      // The baseline has nothing to divide by, but its time is already in lastMs, so the next
      // row's added cost counts from it.
      if (items <= 0) {
        std::printf("| %ld | %.3g | %s | %.0f |%s | | |\n", size, ms, runs, items, triangles);
        continue;
      }
      // With a 2 ms baseline, 10 items in 2.5 ms cost 50 µs each.
      const double perItem = (ms - base) * 1e3 / items;
      if (std::isnan(first)) first = perItem;
      char addedText[32] = "";
      if (!std::isnan(added)) std::snprintf(addedText, sizeof addedText, "%.3g", added);
      std::printf("| %ld | %.3g | %s | %.0f |%s %.3g | %.2f | %s |\n", size, ms, runs, items, triangles, perItem, perItem / first,
                  addedText);
    }
  }
}

bool takeSmokeFlag(int& argc, char** argv) {
  bool found = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) {
      found = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return found;
}

int runScaling(int argc, char** argv, std::vector<ScalingCost> costs, bool smoke) {
  // Defaults the command line may override (Google Benchmark takes the last of a flag given twice).
  std::vector<char*> args = {argv[0]};
  std::string repetitions = smoke ? "--benchmark_repetitions=1" : "--benchmark_repetitions=3";
  std::string interleave = smoke ? "--benchmark_enable_random_interleaving=false" : "--benchmark_enable_random_interleaving=true";
  // args holds pointers into these two strings, which must outlive Initialize.
  args.push_back(repetitions.data());
  args.push_back(interleave.data());
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  ScalingReporter reporter(std::move(costs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printTables();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
