#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sweep/SweepFile.h"

// Runs a sweep's (cell, seed) pairs in worker processes, one per job, forked from this
// process once (so nothing of the program is loaded again). A worker plays its runs back to
// back, each with a fresh Game exactly as `kedai run` plays that cell and seed (run_headless;
// the Game shares nothing with the one before but the game's files as parsed, which are
// immutable: a file is parsed once per sweep, or once per worker and cell with field
// settings), and sends each run's row back through its pipe. A run whose worker
// crashes or outlives the time limit (the worker is then killed) becomes a failed row with the
// reason, and a new worker takes the next run; a row is never lost. Rows go to the JSON Lines
// file as runs end (so a killed sweep resumes from the rows already written) and the file is
// rewritten in run order when the sweep ends. The calling process must have no other threads
// when run_sweep forks.

namespace kedai {

struct SweepRunOptions {
    std::string out;                   // the JSON Lines file
    int jobs = 0;                      // runs at once; 0 = one per core
    bool resume = false;               // keep the rows in `out` and run only the others
    bool force = false;                // overwrite an `out` that holds rows
    int shard = 1, shards = 1;         // this slice: runs r with r % shards == shard - 1
    std::optional<double> time_limit;  // wall seconds per run; else the sweep file's
    std::string dumps;                 // folder for each run's dump (run-R.json); "" = none
};

struct SweepOutcome {
    std::size_t planned = 0, skipped = 0, ok = 0, failed = 0;
    double wall_seconds = 0;
    long peak_rss_kb = 0;     // this process and its running children together, sampled
    long largest_run_kb = 0;  // the largest child's peak resident size
    // From the first run handed to a worker to the last row written: wall_seconds less the
    // sweep's own start and end (workers started, the rows' file rewritten, the work folder gone).
    double runs_seconds = 0;
    double frames_seconds = 0;  // wall time of the runs' frames alone, as their workers timed them
};

// Throws LoadError with a clear message when `out` cannot be used (rows of another sweep,
// rows present without --resume or --force, unwritable).
SweepOutcome run_sweep(const Sweep& sweep, const SweepRunOptions& options, std::ostream& log);

using Row = nlohmann::ordered_json;

// The rows of a JSON Lines file; a last line cut short by a kill is dropped. Throws LoadError
// naming the file and line of any other line that is not a row.
std::vector<Row> read_rows(const std::string& file);
// Writes rows in run order to `file`, atomically.
void write_rows(const std::string& file, std::vector<Row> rows);

// Joins slices into one file: refuses slices of different sweep files and slices that hold
// the same run (overlapping shards). Returns the joined rows.
std::vector<Row> merge_slices(const std::vector<std::string>& slices, const std::string& out);

}  // namespace kedai
