/*
 * Reduces a sweep's rows to per-cell statistics, then shows them as a text table or as one gnuplot
 * picture per metric. summarize groups rows by cell and takes each metric's mean and percentiles;
 * its CellSummary list is the input of both print_table and plot_metrics, which do not depend on
 * each other. For a plot, the first axis of the first cell becomes x and the remaining axes tell
 * the series apart. Each metric gets a data file and a script, and gnuplot runs on them as a child
 * process.
 */
#include "app/sweep/SweepTable.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include "app/sweep/SweepFile.h"

namespace kedai {

namespace fs = std::filesystem;

// Interpolates linearly between the two nearest ranks; p runs from 0 to 1. With {10, 20, 40} and p
// = 0.9, at = 1.8, so the result is 20 + (40 - 20) * 0.8 = 36. The vector is taken by value
// because it gets sorted. At p = 1 the upper rank is clamped to the last element.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const double at = p * static_cast<double>(v.size() - 1);
    const std::size_t lo = static_cast<std::size_t>(std::floor(at));
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

std::vector<CellSummary> summarize(const std::vector<Row>& rows) {
    // The map puts cells in ascending index order, whatever order the rows came in. It holds
    // pointers into `rows`, so nothing is copied. A row without a cell_index counts towards cell
    // 0.
    std::map<std::size_t, std::vector<const Row*>> by_cell;
    for (const auto& r : rows) by_cell[r.value("cell_index", std::size_t{0})].push_back(&r);
    std::vector<CellSummary> out;
    for (const auto& [index, list] : by_cell) {
        CellSummary c;
        c.index = index;
        c.cell = list.front()->value("cell", Row::object());
        c.runs = list.size();
        // Names are gathered from all of the cell's rows, failed ones included, in the order first
        // met. A metric thus still gets an entry, with count 0, when no run succeeded. Lookup on a
        // const row adds no keys, so each row must carry "metrics" and "status".
        std::vector<std::string> names;
        for (const auto* r : list)
            for (auto it = (*r)["metrics"].begin(); it != (*r)["metrics"].end(); ++it)
                if (std::find(names.begin(), names.end(), it.key()) == names.end()) names.push_back(it.key());
        for (const auto& n : names) {
            std::vector<double> values;
            for (const auto* r : list) {
                if ((*r)["status"] != "ok") continue;
                const Row& v = (*r)["metrics"][n];
                // Booleans become 1 or 0, which makes their mean the share of true: three true in
                // four runs gives 0.75. Values of other types, such as null, are left out, so
                // count can be lower than the cell's runs.
                if (v.is_number()) values.push_back(v.get<double>());
                else if (v.is_boolean()) values.push_back(v.get<bool>() ? 1 : 0);
            }
            MetricStats m;
            m.name = n;
            m.count = values.size();
            if (!values.empty()) {
                double sum = 0;
                for (double x : values) sum += x;
                m.mean = sum / static_cast<double>(values.size());
                m.p10 = percentile(values, 0.1);
                m.p50 = percentile(values, 0.5);
                m.p90 = percentile(values, 0.9);
            }
            c.metrics.push_back(m);
        }
        for (const auto* r : list) c.failed += (*r)["status"] != "ok";
        out.push_back(std::move(c));
    }
    return out;
}

namespace {

// Joins the axes as "name=value" in the cell's own key order. Dumping and parsing again turns the
// ordered value into a plain nlohmann::json for value_text. plot_metrics also compares these
// labels to match cells to series, so equal settings must give equal text.
std::string cell_label(const Row& cell) {
    std::string s;
    for (auto it = cell.begin(); it != cell.end(); ++it)
        s += (s.empty() ? "" : ", ") + it.key() + "=" + value_text(nlohmann::json::parse(it.value().dump()));
    return s.empty() ? "(one cell)" : s;
}

// Whole numbers and magnitudes from a million up print without decimals, others with two: 3 gives
// "3", 0.5 gives "0.50".
std::string num(double v) {
    char buf[32];
    if (std::fabs(v) >= 1e6 || v == std::floor(v)) std::snprintf(buf, sizeof buf, "%.0f", v);
    else std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

}  // namespace

void print_table(const std::vector<CellSummary>& cells, std::ostream& out) {
    // Starts at the length of the heading "metric", so the column fits the heading even when all
    // names are shorter.
    std::size_t width = 6;
    for (const auto& c : cells)
        for (const auto& m : c.metrics) width = std::max(width, m.name.size());
    char buf[256];
    for (const auto& c : cells) {
        out << "\ncell " << cell_label(c.cell) << ": " << c.runs << " runs";
        if (c.failed) out << ", " << c.failed << " failed";
        out << '\n';
        std::snprintf(buf, sizeof buf, "  %-*s %6s %12s %12s %12s %12s\n", static_cast<int>(width), "metric", "count", "mean",
                      "p10", "p50", "p90");
        out << buf;
        for (const auto& m : c.metrics) {
            // Dashes keep a metric without values apart from one whose mean is really 0.
            if (m.count == 0)
                std::snprintf(buf, sizeof buf, "  %-*s %6zu %12s %12s %12s %12s\n", static_cast<int>(width), m.name.c_str(),
                              m.count, "-", "-", "-", "-");
            else
                std::snprintf(buf, sizeof buf, "  %-*s %6zu %12s %12s %12s %12s\n", static_cast<int>(width), m.name.c_str(),
                              m.count, num(m.mean).c_str(), num(m.p10).c_str(), num(m.p50).c_str(), num(m.p90).c_str());
            out << buf;
        }
    }
}

namespace {

// gnuplot's own quoting for a string in single quotes.
std::string gp_quote(const std::string& s) {
    // A quote inside the string is doubled: it's becomes 'it''s'.
    std::string out = "'";
    for (char ch : s) out += ch == '\'' ? std::string("''") : std::string(1, ch);
    return out + "'";
}

// Waits for gnuplot to end and returns true only on exit status 0. `error` may be null.
bool run_gnuplot(const std::string& script, std::string* error) {
    const pid_t pid = fork();
    if (pid < 0) {
        if (error) *error = "cannot start gnuplot";
        return false;
    }
    if (pid == 0) {
        // execlp returns only when it fails. _exit then ends the child without flushing the stdio
        // buffers it inherited, which would otherwise print the parent's pending output twice.
        // Status 127 tells the parent that gnuplot never started.
        execlp("gnuplot", "gnuplot", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait, which is then taken up again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        if (error) *error = "gnuplot is not installed (scripts/install-deps installs gnuplot-nox)";
        return false;
    }
    // Death by a signal counts as failure too, not just a nonzero exit status.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (error) *error = "gnuplot failed on " + script;
        return false;
    }
    return true;
}

}  // namespace

// Stops at the first gnuplot failure and returns false; pictures finished before that stay in
// `written`, which is appended to and not cleared. Metrics without values are passed over and do
// not make the result false. Only metrics named in the first cell are plotted.
bool plot_metrics(const std::vector<CellSummary>& cells, const std::string& dir, std::vector<std::string>& written,
                  std::string* error) {
    if (cells.empty() || cells.front().cell.empty()) {
        if (error) *error = "a plot needs at least one axis";
        return false;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string first = cells.front().cell.begin().key();
    // x positions: the first axis' values, as numbers when they all are, else their order.
    std::vector<std::string> xs, series;
    bool numeric = true;
    for (const auto& c : cells) {
        const auto& v = c.cell[first];
        // A single value that is not a number switches the whole axis to positions 0, 1, 2 and so
        // on.
        numeric = numeric && v.is_number();
        const std::string x = value_text(nlohmann::json::parse(v.dump()));
        if (std::find(xs.begin(), xs.end(), x) == xs.end()) xs.push_back(x);
        // What remains without the first axis names the series. Cells (a=1, b=2), (a=5, b=2) and
        // (a=1, b=3) give two x values and two series. With one axis the label is empty, and the
        // metric's name stands in for it later.
        Row rest = c.cell;
        rest.erase(first);
        const std::string label = rest.empty() ? "" : cell_label(rest);
        if (std::find(series.begin(), series.end(), label) == series.end()) series.push_back(label);
    }
    const std::vector<std::string> metrics = [&] {
        std::vector<std::string> m;
        for (const auto& s : cells.front().metrics) m.push_back(s.name);
        return m;
    }();
    for (std::size_t mi = 0; mi < metrics.size(); ++mi) {
        const std::string& metric = metrics[mi];
        std::string safe;
        // Keeps letters, digits, '-' and '_' so that the metric can serve as a file name: "a/b.c"
        // becomes "a_b_c". The cast is needed because isalnum is undefined for negative char
        // values.
        for (char ch : metric) safe += std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_' ? ch : '_';
        const fs::path data = fs::path(dir) / (safe + ".dat"), script = fs::path(dir) / (safe + ".gp"),
                       png = fs::path(dir) / (safe + ".png");
        std::ofstream d(data);
        for (std::size_t si = 0; si < series.size(); ++si) {
            // gnuplot skips the # line and takes two blank lines as the end of a data set. The
            // plot command below picks sets by `index`, so both loops must go through `series` in
            // the same order.
            d << "# " << (series[si].empty() ? metric : series[si]) << "\n";
            // Going through xs outside the cells writes a series' points in axis order, which is
            // the order linespoints joins them.
            for (std::size_t xi = 0; xi < xs.size(); ++xi)
                for (const auto& c : cells) {
                    Row rest = c.cell;
                    rest.erase(first);
                    if (value_text(nlohmann::json::parse(c.cell[first].dump())) != xs[xi] ||
                        (rest.empty() ? "" : cell_label(rest)) != series[si])
                        continue;
                    const MetricStats* m = nullptr;
                    for (const auto& s : c.metrics)
                        if (s.name == metric) m = &s;
                    if (!m || m->count == 0) continue;
                    // Columns are x, mean, p10, p90; the plot command refers to them by number.
                    d << (numeric ? xs[xi] : std::to_string(xi)) << ' ' << m->mean << ' ' << m->p10 << ' ' << m->p90 << '\n';
                }
            d << "\n\n";
        }
        // Closing flushes the data to disk before gnuplot reads it.
        d.close();
        bool any = false;
        double lo = 0, hi = 0;
        for (const auto& c : cells)
            for (const auto& m : c.metrics)
                if (m.name == metric && m.count > 0) {
                    lo = any ? std::min(lo, m.p10) : m.p10;
                    hi = any ? std::max(hi, m.p90) : m.p90;
                    any = true;
                }
        if (!any) continue;  // no run gave this metric
        std::ofstream g(script);
        g << "set terminal pngcairo size 800,500 font 'sans,10'\n"
          << "set output " << gp_quote(png.string()) << "\n"
          << "set title " << gp_quote(metric + " by " + first + " (mean, band p10-p90)") << " noenhanced\n"
          << "set xlabel " << gp_quote(first) << " noenhanced\nset ylabel " << gp_quote(metric) << " noenhanced\n"
          << "set key outside right top noenhanced\nset grid\nset style fill transparent solid 0.2 noborder\n";
        // A flat metric gets a range around its value; a spread one a little room above and below.
        const double pad = hi > lo ? (hi - lo) * 0.1 : std::max(1.0, std::fabs(lo) * 0.05);
        // A band from 10 to 30 gets pad 2 and the range 8 to 32. A flat 40 also gets pad 2, from 5
        // percent of 40, and a flat 0 gets the minimum of 1.
        g << "set yrange [" << lo - pad << ":" << hi + pad << "]\n";
        {
            // Ticks stand only at the swept values. For a non-numeric axis they put the value's
            // text at its position.
            g << "set xtics (";
            for (std::size_t xi = 0; xi < xs.size(); ++xi)
                g << (xi ? ", " : "") << gp_quote(xs[xi]) << ' ' << (numeric ? xs[xi] : std::to_string(xi));
            g << ")\n";
        }
        // A single x would leave the axis without width. gnuplot works out the sums itself, so 5
        // gives the range 4 to 6.
        if (numeric && xs.size() == 1) g << "set xrange [" << xs[0] << "-1:" << xs[0] << "+1]\n";
        // Leaves half a step on both sides: three values give -0.5 to 2.5.
        if (!numeric) g << "set xrange [-0.5:" << xs.size() - 0.5 << "]\n";
        g << "plot ";
        for (std::size_t si = 0; si < series.size(); ++si) {
            const std::string title = series[si].empty() ? metric : series[si];
            // Each series draws its p10-p90 band first and its mean line over it. Both use colour
            // si + 1 so they read as a pair, and notitle on the band leaves one legend entry per
            // series.
            g << (si ? ", " : "") << gp_quote(data.string()) << " index " << si << " using 1:3:4 with filledcurves lc " << si + 1
              << " notitle, " << gp_quote(data.string()) << " index " << si << " using 1:2 with linespoints lw 2 pt 7 lc "
              << si + 1 << " title " << gp_quote(title);
        }
        g << "\n";
        // The script must be complete on disk before gnuplot opens it.
        g.close();
        if (!run_gnuplot(script.string(), error)) return false;
        written.push_back(png.string());
    }
    return true;
}

}  // namespace kedai
