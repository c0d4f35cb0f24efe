/*
 * Command-line front of a sweep: parses the options, loads and checks the sweep file, runs it,
 * then reads the rows back from disk to print the table and draw the plots. Joining slices is a
 * subcommand with its own options that ends in the same reporting step. Bad input, a LoadError or
 * a failed plot gives exit code 2, and a sweep in which some run failed gives 1. Exceptions of
 * other kinds pass through to main.
 */
#include "app/sweep/SweepCommand.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/RunOptions.h"
#include "app/sweep/SweepFile.h"
#include "app/sweep/SweepRunner.h"
#include "app/sweep/SweepTable.h"
#include "engine/JsonReader.h"

namespace kedai {

namespace {

// The extra %c detects trailing text: "2/4" converts two items and is accepted, "2/4x" converts
// three and "2" just one, and both are refused. The outputs may already be written when the result
// is false, so the caller must not go on with them.
bool parse_shard(const std::string& text, int& shard, int& shards) {
    char tail = 0;
    return std::sscanf(text.c_str(), "%d/%d%c", &shard, &shards, &tail) == 2 && shards >= 1 && shard >= 1 && shard <= shards;
}

// Table and plots come from the same summary, so they agree. --quiet drops the table but not the
// list of plot files.
int finish(const std::vector<Row>& rows, const std::string& plot_dir, bool quiet) {
    const auto cells = summarize(rows);
    if (!quiet) print_table(cells, std::cout);
    if (!plot_dir.empty()) {
        std::vector<std::string> written;
        std::string error;
        if (!plot_metrics(cells, plot_dir, written, &error)) {
            std::cerr << "kedai sweep: --plot: " << error << '\n';
            return 2;
        }
        std::cout << "\nplots:";
        for (const auto& f : written) std::cout << ' ' << f;
        std::cout << '\n';
    }
    return 0;
}

int merge_command(int argc, char** argv) {
    CLI::App app{"kedai sweep merge: join a sweep's slices (--shard I/N) into the rows one machine writes", "kedai sweep merge"};
    std::vector<std::string> slices;
    std::string out, plot;
    bool quiet = false;
    app.add_option("slices", slices, "the slices' JSON Lines files")->required()->check(CLI::ExistingFile);
    app.add_option("--out", out, "the joined JSON Lines file")->required();
    app.add_option("--plot", plot, "draw each metric as a PNG in this folder");
    app.add_flag("--quiet", quiet, "print no table");
    if (auto rc = parse_command_line(app, argc, argv)) return *rc;
    std::vector<Row> rows;
    try {
        // A LoadError stops the command before anything is summarised, so no table is shown for a
        // partial set of slices.
        rows = merge_slices(slices, out);
    } catch (const LoadError& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
    std::cout << "merged " << rows.size() << " rows from " << slices.size() << " slices into " << out << '\n';
    return finish(rows, plot, quiet);
}

}  // namespace

int sweep_command(int argc, char** argv) {
    // Tested before the options are declared, since "merge" would otherwise be taken as the sweep
    // file's name. The shifted arguments make "merge" the subcommand's argv[0].
    if (argc > 1 && std::string(argv[1]) == "merge") return merge_command(argc - 1, argv + 1);
    CLI::App app{"kedai sweep: run a game over the cells and seeds of a sweep file, on every core", "kedai sweep"};
    std::string file, shard = "1/1", plot;
    SweepRunOptions o;
    double limit = 0;
    bool quiet = false;
    app.add_option("file", file, "the sweep file (JSON)")->required()->check(CLI::ExistingFile);
    app.add_option("--out", o.out, "JSON Lines file of the rows (default: the sweep file's name with .jsonl, here)");
    app.add_option("--jobs,-j", o.jobs, "runs at once (default: one per core)")->check(CLI::Range(1, 4096));
    auto* resume = app.add_flag("--resume", o.resume, "keep the rows --out holds and run only the others");
    app.add_flag("--force", o.force, "start afresh over the rows --out holds")->excludes(resume);
    app.add_option("--shard", shard, "run slice I of N (1 <= I <= N): runs r with r mod N = I - 1");
    auto* tl = app.add_option("--time-limit", limit, "wall seconds one run may take (default: the file's, else 600)")
                   ->check(CLI::Range(0.001, 1e6));
    app.add_option("--plot", plot, "draw each metric as a PNG in this folder");
    app.add_option("--dumps", o.dumps, "write each run's dump here as run-R.json");
    app.add_flag("--quiet", quiet, "print no table");
    if (auto rc = parse_command_line(app, argc, argv)) return *rc;
    if (!parse_shard(shard, o.shard, o.shards)) {
        std::cerr << "kedai sweep: --shard must be I/N with 1 <= I <= N, got '" << shard << "'\n";
        return 2;
    }
    // The limit is passed on when the option was really given; a plain 0 in `limit` would
    // otherwise hide the sweep file's own value.
    if (tl->count()) o.time_limit = limit;
    Sweep s;
    try {
        s = Sweep::load(file);
    } catch (const LoadError& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
    if (o.out.empty()) {
        // The stem drops both folder and extension, so the rows land in the working directory.
        // "sweeps/day.json" with --shard 2/4 gives "day.shard-2-of-4.jsonl", and each slice gets
        // its own name.
        o.out = std::filesystem::path(file).stem().string();
        if (o.shards > 1) o.out += ".shard-" + std::to_string(o.shard) + "-of-" + std::to_string(o.shards);
        o.out += ".jsonl";
    }
    SweepOutcome done;
    try {
        done = run_sweep(s, o, std::cerr);
    } catch (const LoadError& e) {
        std::cerr << "kedai sweep: " << e.what() << '\n';
        return 2;
    }
    char buf[256];
    // The sizes arrive in kilobytes and are divided by 1024, so 2048 prints as 2.0 MB.
    std::snprintf(
        buf, sizeof buf,
        "%zu runs: %zu ok, %zu failed, %zu already written; %.2f s wall; peak resident %.1f MB in all, %.1f MB the largest run\n",
        done.planned, done.ok, done.failed, done.skipped, done.wall_seconds, done.peak_rss_kb / 1024.0,
        done.largest_run_kb / 1024.0);
    std::cerr << buf;
    std::cout << "rows: " << o.out << '\n';
    std::vector<Row> rows;
    try {
        // The rows come from the file and not from the outcome above, so rows kept by --resume
        // count in the table and plots too.
        rows = read_rows(o.out);
    } catch (const LoadError& e) {
        std::cerr << "kedai sweep: " << e.what() << '\n';
        return 2;
    }
    const int rc = finish(rows, plot, quiet);
    // A plotting error takes precedence over failed runs: 2 if finish failed, else 1 if any run
    // failed, else 0.
    return rc != 0 ? rc : done.failed ? 1 : 0;
}

}  // namespace kedai
