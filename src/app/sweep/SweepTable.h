#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "app/sweep/SweepRunner.h"

// What a sweep's rows say per cell: for each metric the count of runs that gave it, the
// mean and the 10th, 50th and 90th percentiles (linear between the nearest ranks). Rows
// alone are enough, so a merged file summarises the same as a local run.

namespace kedai {

struct MetricStats {
    std::string name;
    std::size_t count = 0;
    double mean = 0, p10 = 0, p50 = 0, p90 = 0;
};

struct CellSummary {
    std::size_t index = 0;
    Row cell;  // axis -> value
    std::size_t runs = 0, failed = 0;
    std::vector<MetricStats> metrics;
};

std::vector<CellSummary> summarize(const std::vector<Row>& rows);
double percentile(std::vector<double> sorted_values, double p);
void print_table(const std::vector<CellSummary>& cells, std::ostream& out);

// One PNG per metric in dir (made if missing), drawn by gnuplot: the metric against the
// first axis, one line (the mean) per value of the other axes, with a band from p10 to p90.
// Returns the files written; false with *error when there is nothing to draw or gnuplot fails.
bool plot_metrics(const std::vector<CellSummary>& cells, const std::string& dir, std::vector<std::string>& written,
                  std::string* error);

}  // namespace kedai
