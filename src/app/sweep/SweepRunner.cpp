#include "app/sweep/SweepRunner.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "app/RunSetup.h"
#include "app/sweep/SavedKeys.h"
#include "engine/Component.h"
#include "engine/DocumentCache.h"
#include "engine/Dump.h"
#include "engine/JsonReader.h"
#include "engine/Object.h"
#include "engine/SceneBuilder.h"

namespace kedai {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The last lines of a run's error output, enough to say why it failed.
std::string tail(const std::string& text, std::size_t max = 1500) {
    std::string t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    if (t.size() > max) t = "..." + t.substr(t.size() - max);
    return t;
}

long resident_kb(pid_t pid) {
    char text[128];
    const int fd = open(("/proc/" + std::to_string(pid) + "/statm").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return 0;
    text[n] = '\0';
    long size = 0, resident = 0;
    if (std::sscanf(text, "%ld %ld", &size, &resident) != 2) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct CellFiles {
    std::string site, ads;
};

// The files a cell's runs read instead of the game's own: its edited site copy and ads script.
CellFiles prepare_cell(const Sweep& s, std::size_t cell, const fs::path& work) {
    CellFiles out;
    const fs::path dir = work / ("cell-" + std::to_string(cell));
    bool pages = false, ads = false;
    for (const auto& a : s.axes) pages |= a.kind == SweepAxis::Kind::Page, ads |= a.kind == SweepAxis::Kind::Ads;
    if (!pages && !ads) return out;
    fs::create_directories(dir);
    if (pages) {
        out.site = (dir / "site").string();
        fs::remove_all(out.site);
        fs::copy(s.site, out.site, fs::copy_options::recursive);
        for (std::size_t a = 0; a < s.axes.size(); ++a) {
            const SweepAxis& ax = s.axes[a];
            if (ax.kind != SweepAxis::Kind::Page) continue;
            const fs::path page = fs::path(out.site) / ax.page;
            const std::string text = with_page_line(read_text(page.string()), ax.line, value_text(s.cells[cell][a]));
            std::string error;
            if (!write_file_atomically(page.string(), text, &error))
                throw LoadError("cannot write " + page.string() + ": " + error);
        }
    }
    if (ads) {
        Json script = s.ads.empty() ? Json::object() : read_json_file(s.ads);
        for (std::size_t a = 0; a < s.axes.size(); ++a) {
            const SweepAxis& ax = s.axes[a];
            if (ax.kind != SweepAxis::Kind::Ads) continue;
            Json* at = &script;
            for (std::size_t i = 0; i + 1 < ax.ads_path.size(); ++i) {
                if (!at->is_object()) *at = Json::object();
                at = &(*at)[ax.ads_path[i]];
            }
            if (!at->is_object()) *at = Json::object();
            (*at)[ax.ads_path.back()] = s.cells[cell][a];
        }
        out.ads = (dir / "ads.json").string();
        std::string error;
        if (!write_file_atomically(out.ads, script.dump(2) + "\n", &error))
            throw LoadError("cannot write " + out.ads + ": " + error);
    }
    return out;
}

// One of this process's /proc files, opened once per process (a run's worker reads its own
// twice a run; opening a /proc file costs more than reading it).
int own_proc_file(const char* name, int flags, int& fd, pid_t& owner) {
    if (owner != getpid()) {  // never a file of the process this one was forked from
        if (fd >= 0 && owner > 0) close(fd);
        fd = open(name, flags | O_CLOEXEC);
        owner = getpid();
    }
    return fd;
}

// The peak resident size since the last reset_peak_of_self(), in kB.
long peak_kb_of_self() {
    static int fd = -1;
    static pid_t owner = 0;
    char text[4096];
    if (own_proc_file("/proc/self/status", O_RDONLY, fd, owner) < 0) return 0;
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);  // read afresh from the start
    if (n <= 0) return 0;
    text[n] = '\0';
    const char* at = std::strstr(text, "VmHWM:");
    return at ? std::strtol(at + 6, nullptr, 10) : 0;
}

void reset_peak_of_self() {
    static int fd = -1;
    static pid_t owner = 0;
    if (own_proc_file("/proc/self/clear_refs", O_WRONLY, fd, owner) < 0) return;
    if (write(fd, "5", 1) != 1) {  // an old kernel: the peak then counts from the worker's start
    }
}

// Whether a metric reads this object: one named by its path, or the stall day's summary.
// Asked of every object at the end of each run, so it reads little of each: the object's path
// is made only when the name it ends with stands before a ']' in the metric, and a component's
// type is read from its pool (one for all of a type), not from the component itself.
bool metrics_read(const Sweep& s, const Object& o) {
    bool summary = false;
    for (const auto& m : s.metrics) {
        if (m.source.starts_with("objects[")) {
            const std::string_view named = std::string_view(m.source).substr(8);  // "PATH]..."
            const std::string& name = o.name();
            bool may = false;
            for (auto at = named.find(name); !may && at != std::string_view::npos; at = named.find(name, at + 1))
                may = at + name.size() < named.size() && named[at + name.size()] == ']';
            if (may) {
                const std::string path = o.path();
                if (named.size() > path.size() && named.starts_with(path) && named[path.size()] == ']') return true;
            }
        }
        summary = summary || m.source == "served" || m.source == "annoyed" || m.source == "earned";
    }
    if (summary)
        for (const auto& c : o.components()) {
            const ComponentPool* pool = c.get_deleter().pool;
            const TypeInfo* type = pool ? pool->type() : &c->type();
            if (type && type->name == "StallDaySummary" && !c->destroyed()) return true;
        }
    return false;
}

// What a run inside a worker gives back: its row (exit status, metrics, peak memory) as JSON
// text, "" when the run ended without one, and the wall seconds of its frames.
struct RunResult {
    std::string row;
    double frames_seconds = 0;
};

// One run inside a worker, played exactly as `kedai run` plays that cell and seed
// (run_headless). Its error output goes to fd 2 (the worker's error file); `scratch` names
// the run's own files (a copy of the starting store).
RunResult run_one(const Sweep& s, std::size_t run, const CellFiles& files, const std::shared_ptr<DocumentCache>& documents,
                  const std::string& dump, const std::string& scratch) {
    RunResult result;
    reset_peak_of_self();  // the peak resident size counts from here
    try {
        const std::size_t cell = s.cell_of(run);
        RunOptions ro;
        ro.file = s.game;
        ro.dt = s.dt;
        ro.seed = s.seed_of(run);
        ro.input = s.input;
        ro.date = s.date;
        ro.offline = s.offline;
        ro.ads = files.ads.empty() ? s.ads : files.ads;
        ro.site_folder = files.site;
        ro.documents = documents;
        ro.fresh = s.prefs.empty();
        if (!s.prefs.empty()) {  // each run starts from its own copy of the store
            const std::string copy = scratch + ".db";
            fs::copy_file(s.prefs, copy, fs::copy_options::overwrite_existing);
            ro.prefs = copy;
        }
        for (std::size_t a = 0; a < s.axes.size(); ++a) {
            const SweepAxis& ax = s.axes[a];
            const Json& v = s.cells[cell][a];
            if (ax.kind == SweepAxis::Kind::Field) {
                FieldSetting f = ax.field;
                f.value_json = v.dump();
                ro.field_settings.push_back(f);
            } else if (ax.kind == SweepAxis::Kind::Pref) {
                const auto kind = saved_key_kind(ax.target, s.scenes);
                if (kind == PrefKind::Int) ro.preset_prefs.emplace_back(ax.target, PrefValue(v.get<int>()));
                else if (kind == PrefKind::Float) ro.preset_prefs.emplace_back(ax.target, PrefValue(v.get<float>()));
                else ro.preset_prefs.emplace_back(ax.target, PrefValue(v.get<std::string>()));
            }
        }
        HeadlessRun how;
        how.seconds = s.seconds;
        how.frames = s.frames;
        how.dump = dump;
        how.quiet = true;
        how.end_state_objects = [&s](const Object& o) { return metrics_read(s, o); };
        const EndStateParts parts = parts_read(s.metrics);
        how.end_state_parts = parts.dump;
        how.end_state_ads = parts.ads;
        how.frames_wall_seconds = &result.frames_seconds;
        Json end;
        std::ostringstream out;
        const int rc = run_headless(ro, how, out, std::cerr, &end);
        if (!s.prefs.empty())
            for (const char* ext : {".db", ".db-wal", ".db-shm", ".db-handoff"}) fs::remove(scratch + ext);
        Row row = Row::object();
        row["exit"] = rc;
        Row metrics = Row::object();
        for (const auto& m : s.metrics) metrics[m.name] = end.is_null() ? Row() : Row::parse(metric_value(end, m.source).dump());
        row["metrics"] = metrics;
        row["peak_kb"] = peak_kb_of_self();
        result.row = row.dump();
    } catch (const std::exception& e) {
        std::cerr << "internal failure: " << e.what() << '\n';
    }
    std::cerr.flush();
    return result;
}

bool read_full(int fd, void* data, std::size_t n) {
    auto* p = static_cast<char*>(data);
    while (n > 0) {
        const ssize_t got = read(fd, p, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got, n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool write_full(int fd, const void* data, std::size_t n) {
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t put = write(fd, p, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put, n -= static_cast<std::size_t>(put);
    }
    return true;
}

// What a worker answers once a run has ended: this header, then row_size bytes of its row.
struct RunDone {
    std::uint64_t run = 0;
    double frames_seconds = 0;
    std::uint64_t row_size = 0;
};
constexpr std::uint64_t kMaxRowSize = std::uint64_t{1} << 30;

// A worker process: takes run numbers from `in`, plays each (a fresh Game every time, as
// `kedai run` would) and answers on `out` with the run's number and row. Its error output
// goes to err_file, which holds the current run's.
[[noreturn]] void worker_main(const Sweep& s, const std::map<std::size_t, CellFiles>& cells,
                              const std::shared_ptr<DocumentCache>& documents, const SweepRunOptions& o, const fs::path& work,
                              const std::string& err_file, int in, int out) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a killed sweep leaves no runs behind
    // The runs are alike: the heap a run grew is kept for the next (no unmapping, trimming and
    // faulting the same pages in again each run). A run's peak counts what the worker holds.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    if (const int null = open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) dup2(null, 1), close(null);
    std::uint64_t run = 0;
    bool own_err = false;  // fd 2 is err_file (else the sweep's own, never emptied here)
    for (bool first = true; read_full(in, &run, sizeof run); first = false) {
        std::cerr.flush();
        if (first) {  // made once the first run is here: it stands for a worker at play
            if (const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); err >= 0)
                dup2(err, 2), close(err), own_err = true;
        } else if (own_err && ftruncate(2, 0) == 0) {  // the file holds this run's output only
            lseek(2, 0, SEEK_SET);
        }
        const std::string scratch = (work / ("run-" + std::to_string(run))).string();
        const std::string dump = o.dumps.empty() ? "" : (fs::path(o.dumps) / ("run-" + std::to_string(run) + ".json")).string();
        RunResult r = run_one(s, run, cells.at(s.cell_of(run)), documents, dump, scratch);
        if (r.row.size() > kMaxRowSize) r.row.clear();  // no row the runner would take
        const RunDone done{run, r.frames_seconds, r.row.size()};
        if (!write_full(out, &done, sizeof done) || !write_full(out, r.row.data(), r.row.size())) break;
    }
    _exit(0);
}

struct Running {
    std::size_t run;
    Clock::time_point started;
    bool timed_out = false;
};

struct Worker {
    pid_t pid = -1;
    int to = -1, from = -1;  // run numbers out, finished runs back
    std::optional<Running> job;
};

}  // namespace

std::vector<Row> read_rows(const std::string& file) {
    std::vector<Row> rows;
    std::ifstream in(file);
    if (!in) throw LoadError(file + ": cannot read the rows");
    std::string line;
    std::size_t n = 0;
    std::string cut;  // a line that did not parse: fine only as the last one
    std::size_t cut_line = 0;
    while (std::getline(in, line)) {
        ++n;
        if (line.empty()) continue;
        if (!cut.empty()) throw LoadError(file + ": line " + std::to_string(cut_line) + ": not a row of a sweep");
        Row r = Row::parse(line, nullptr, false);
        if (r.is_discarded() || !r.is_object() || !r.contains("sweep") || !r.contains("run")) {
            cut = line, cut_line = n;
            continue;
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

void write_rows(const std::string& file, std::vector<Row> rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a["run"].get<std::size_t>() < b["run"].get<std::size_t>(); });
    std::string text;
    for (const auto& r : rows) text += r.dump() + "\n";
    std::string error;
    if (!write_file_atomically(file, text, &error)) throw LoadError("cannot write " + file + ": " + error);
}

SweepOutcome run_sweep(const Sweep& s, const SweepRunOptions& o, std::ostream& log) {
    SweepOutcome result;
    const auto t0 = Clock::now();
    if (o.shards < 1 || o.shard < 1 || o.shard > o.shards) throw LoadError("--shard must be I/N with 1 <= I <= N");
    // Rows already written: kept with --resume, refused without it (they are results).
    std::vector<Row> rows;
    std::set<std::size_t> done;
    if (const fs::path parent = fs::path(o.out).parent_path(); !parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
    }
    if (fs::exists(o.out) && fs::file_size(o.out) > 0) {
        if (!o.resume && !o.force)
            throw LoadError(o.out + " already holds rows: add --resume to go on with them or --force to start afresh");
        if (o.resume) {
            rows = read_rows(o.out);
            for (const auto& r : rows) {
                if (r["sweep"] != s.id)
                    throw LoadError(o.out + " holds rows of another sweep file (sweep " + r["sweep"].dump() + ", this one \"" +
                                    s.id + "\"): give another --out");
                const std::size_t run = r["run"].get<std::size_t>();
                if (run >= s.run_count() || static_cast<int>(run % static_cast<std::size_t>(o.shards)) != o.shard - 1)
                    throw LoadError(o.out + " holds run " + std::to_string(run) + ", which is not a run of this slice (" +
                                    std::to_string(o.shard) + "/" + std::to_string(o.shards) + "): give another --out");
                done.insert(run);
            }
        }
    }
    if (!o.resume) rows.clear();
    write_rows(o.out, rows);  // the kept rows, in order; appends follow
    std::vector<std::size_t> todo;
    for (std::size_t r = 0; r < s.run_count(); ++r) {
        if (static_cast<int>(r % static_cast<std::size_t>(o.shards)) != o.shard - 1) continue;
        ++result.planned;
        if (done.count(r)) ++result.skipped;
        else todo.push_back(r);
    }
    const int jobs = o.jobs > 0 ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    const double limit = o.time_limit.value_or(s.time_limit);
    log << "sweep " << s.file << ": " << s.cells.size() << " cells x " << s.seeds.size() << " seeds";
    if (o.shards > 1) log << ", shard " << o.shard << "/" << o.shards;
    log << ": " << todo.size() << " runs to go";
    if (result.skipped) log << " (" << result.skipped << " already written)";
    log << ", " << std::min<std::size_t>(static_cast<std::size_t>(jobs), todo.size()) << " at once\n";
    if (!o.dumps.empty()) fs::create_directories(o.dumps);

    const fs::path work = fs::path(o.out).string() + ".work";
    fs::create_directories(work);
    std::map<std::size_t, CellFiles> cells;
    for (std::size_t r : todo)
        if (!cells.count(s.cell_of(r))) cells[s.cell_of(r)] = prepare_cell(s, s.cell_of(r), work);

    // The game file parsed here once, before the workers fork: they share it, and each parses
    // what else it loads (the scene files, a cell's field settings set over them) once.
    auto documents = std::make_shared<DocumentCache>();
    try {
        if (!todo.empty()) documents->read(s.game);
    } catch (const LoadError&) {  // checked by Sweep::load; should it have changed since, each run says why
    }

    std::ofstream out(o.out, std::ios::app);
    if (!out) throw LoadError("cannot write " + o.out);
    // Workers: one per job, each playing runs back to back; one that dies is replaced. A
    // worker's error output goes to its place's file, which holds its current run's.
    std::vector<Worker> workers(std::min<std::size_t>(static_cast<std::size_t>(jobs), todo.size()));
    auto err_file_of = [&](const Worker& w) {
        return (work / ("worker-" + std::to_string(&w - workers.data()) + ".err")).string();
    };
    auto spawn = [&](Worker& w) {
        int down[2], up[2];
        if (pipe2(down, O_CLOEXEC) != 0 || pipe2(up, O_CLOEXEC) != 0)
            throw LoadError(std::string("cannot start a worker: ") + std::strerror(errno));
        std::cout.flush();
        std::cerr.flush();
        log.flush();
        const pid_t pid = fork();
        if (pid < 0) throw LoadError(std::string("cannot start a worker: ") + std::strerror(errno));
        if (pid == 0) {
            for (const Worker& other : workers) {  // only its own pipes: others' ends would hide their deaths
                if (other.to >= 0) close(other.to);
                if (other.from >= 0) close(other.from);
            }
            close(down[1]);
            close(up[0]);
            worker_main(s, cells, documents, o, work, err_file_of(w), down[0], up[1]);
        }
        close(down[0]);
        close(up[1]);
        w.pid = pid, w.to = down[1], w.from = up[0], w.job.reset();
    };
    for (auto& w : workers) spawn(w);
    const auto limit_d = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit));
    std::size_t next = 0, finished = 0;
    std::optional<Clock::time_point> first_handed;
    Clock::time_point last_recorded{}, sampled_at{};
    auto progress_at = Clock::now();
    // A run's row from what its worker sent (child_row: its row's text) or why it died.
    auto record = [&](std::size_t r, Clock::time_point started, const std::string& death, long rss_kb,
                      const std::string& child_row, const std::string& err_file) {
        const double wall = std::chrono::duration<double>(Clock::now() - started).count();
        Row row = Row::object();
        row["sweep"] = s.id;
        row["run"] = r;
        row["cell_index"] = s.cell_of(r);
        row["cell"] = s.cell_json(s.cell_of(r));
        row["seed"] = s.seed_of(r);
        Row child = death.empty() ? Row::parse(child_row, nullptr, false) : Row();
        std::string error = death;
        if (error.empty() && (child.is_discarded() || !child.is_object())) error = "the run ended without its row";
        else if (error.empty() && child["exit"] != 0) error = "kedai run exited " + child["exit"].dump();
        if (!error.empty())
            if (const std::string err_text = tail(read_text(err_file)); !err_text.empty()) error += ": " + err_text;
        row["status"] = error.empty() ? "ok" : "failed";
        row["exit"] = child.is_object() && child.contains("exit") ? child["exit"] : Row();
        if (child.is_object() && child.contains("metrics")) {
            row["metrics"] = child["metrics"];
        } else {
            Row none = Row::object();
            for (const auto& m : s.metrics) none[m.name] = nullptr;
            row["metrics"] = none;
        }
        if (!error.empty()) row["error"] = error;
        row["wall_s"] = std::round(wall * 1e4) / 1e4;
        if (child.is_object() && child.contains("peak_kb")) rss_kb = child["peak_kb"].get<long>();
        row["rss_kb"] = rss_kb;
        result.largest_run_kb = std::max(result.largest_run_kb, rss_kb);
        (error.empty() ? result.ok : result.failed)++;
        out << row.dump() << '\n';
        out.flush();
        rows.push_back(std::move(row));
        ++finished;
        last_recorded = Clock::now();
    };
    auto reap = [&](Worker& w, rusage* use) {
        int status = 0;
        while (wait4(w.pid, &status, 0, use) < 0 && errno == EINTR) {}
        if (w.to >= 0) close(w.to);
        if (w.from >= 0) close(w.from);
        w.pid = -1, w.to = -1, w.from = -1;
        return status;
    };
    // A worker that died between runs shows it as a broken pipe here, not as a signal.
    struct sigaction ignore {
    }, old_pipe{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old_pipe);
    while (true) {
        for (auto& w : workers)
            while (w.pid > 0 && !w.job && next < todo.size()) {
                const std::uint64_t r = todo[next];
                if (write(w.to, &r, sizeof r) == static_cast<ssize_t>(sizeof r)) {
                    w.job = Running{todo[next++], Clock::now()};
                    if (!first_handed) first_handed = w.job->started;
                } else {
                    reap(w, nullptr);
                    spawn(w);
                }
            }
        std::vector<pollfd> fds;
        std::vector<Worker*> polled;
        auto wake = Clock::now() + std::chrono::milliseconds(20);
        for (auto& w : workers)
            if (w.pid > 0 && w.job) {
                fds.push_back({w.from, POLLIN, 0});
                polled.push_back(&w);
                if (!w.job->timed_out) wake = std::min(wake, w.job->started + limit_d);
            }
        if (polled.empty()) break;
        const auto wait_ms = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count();
        poll(fds.data(), fds.size(), static_cast<int>(std::clamp<long long>(wait_ms + 1, 0, 20)));
        const auto now = Clock::now();
        if (now - sampled_at >= std::chrono::milliseconds(10)) {  // the sweep's resident size, every 10 ms at most
            sampled_at = now;
            long sum = resident_kb(getpid());
            for (const auto& w : workers)
                if (w.pid > 0) sum += resident_kb(w.pid);
            result.peak_rss_kb = std::max(result.peak_rss_kb, sum);
        }
        for (Worker* w : polled)
            if (!w->job->timed_out && now - w->job->started >= limit_d) {
                w->job->timed_out = true;
                kill(w->pid, SIGKILL);
            }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *polled[i];
            RunDone done{};
            std::string child_row;
            if (read_full(w.from, &done, sizeof done) && done.row_size <= kMaxRowSize &&
                (child_row.resize(done.row_size), read_full(w.from, child_row.data(), child_row.size()))) {
                result.frames_seconds += done.frames_seconds;
                const Running job = *w.job;
                w.job.reset();
                record(job.run, job.started, "", 0, child_row, err_file_of(w));
                continue;
            }
            // The worker died with its run: that run is a failed row, and a new worker takes its place.
            rusage use{};
            const int status = reap(w, &use);
            const Running job = *w.job;
            w.job.reset();
            std::string why;
            if (job.timed_out) {
                std::ostringstream ss;
                ss << "exceeded the time limit of " << limit << " s";
                why = ss.str();
            } else if (WIFSIGNALED(status)) {
                why = "crashed: signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
            } else {
                why = "the run's process ended (exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
            }
            record(job.run, job.started, why, use.ru_maxrss, "", err_file_of(w));
            if (next < todo.size()) spawn(w);
        }
        if (Clock::now() - progress_at > std::chrono::seconds(5)) {
            progress_at = Clock::now();
            log << "  " << finished << "/" << todo.size() << " runs done\n";
        }
    }
    for (auto& w : workers)
        if (w.pid > 0) {
            close(w.to);  // no more runs: the worker reads the end and exits
            w.to = -1;
            reap(w, nullptr);
        }
    sigaction(SIGPIPE, &old_pipe, nullptr);
    out.close();
    write_rows(o.out, rows);
    fs::remove_all(work);
    result.wall_seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (first_handed) result.runs_seconds = std::chrono::duration<double>(last_recorded - *first_handed).count();
    return result;
}

std::vector<Row> merge_slices(const std::vector<std::string>& slices, const std::string& out) {
    std::vector<Row> all;
    std::map<std::size_t, std::string> owner;
    std::string id, id_file;
    for (const auto& f : slices) {
        for (auto& r : read_rows(f)) {
            if (id.empty()) id = r["sweep"].get<std::string>(), id_file = f;
            if (r["sweep"] != id)
                throw LoadError("sweep merge: " + f + " holds rows of another sweep file than " + id_file + " (sweep " +
                                r["sweep"].dump() + ", not \"" + id + "\")");
            const std::size_t run = r["run"].get<std::size_t>();
            if (auto it = owner.find(run); it != owner.end())
                throw LoadError("sweep merge: overlapping shards: run " + std::to_string(run) + " is in " + it->second +
                                (it->second == f ? " twice" : " and in " + f));
            owner[run] = f;
            all.push_back(std::move(r));
        }
    }
    write_rows(out, all);
    std::stable_sort(all.begin(), all.end(),
                     [](const Row& a, const Row& b) { return a["run"].get<std::size_t>() < b["run"].get<std::size_t>(); });
    return all;
}

}  // namespace kedai
