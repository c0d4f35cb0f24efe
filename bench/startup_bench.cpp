// Headless start-up: real time from exec to exit of `kedai run ten.json --frames 1 --fresh
// --quiet` (the kedai beside this binary, a 10-object scene with physics), one process per
// iteration; median_ms is the median of the iterations (the goal is 15 ms), exec_floor_ms
// the same for /bin/true spawned between them (what any exec costs on this machine now).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Ten boxes on a floor and one falling body: the first frame steps the physics world.
std::string ten_object_scene() {
    const fs::path f = fs::temp_directory_path() / ("kedai_startup_bench_" + std::to_string(getpid()) + ".json");
    std::ofstream out(f);
    out << R"({"name": "ten", "objects": [)";
    for (int i = 0; i < 9; ++i)
        out << R"({"name": "Box)" << i << R"(", "position": [)" << i * 2
            << R"(, 0, 0], "components": [{"type": "BoxCollider"}]}, )";
    out << R"({"name": "Ball", "position": [0, 3, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}]})";
    return f.string();
}

// Milliseconds from spawning argv[0] to its exit; negative when it could not run or failed.
double spawn_ms(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    const auto t1 = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_HeadlessStartup(benchmark::State& state) {
    std::error_code ec;
    const fs::path kedai = fs::read_symlink("/proc/self/exe", ec).parent_path() / "kedai";
    if (ec || !fs::exists(kedai)) {
        state.SkipWithError(("no kedai beside this benchmark: " + kedai.string()).c_str());
        return;
    }
    const std::string scene = ten_object_scene();
    const std::vector<std::string> run = {kedai.string(), "run", scene, "--frames", "1", "--fresh", "--quiet"};
    const std::vector<std::string> floor = {"/bin/true"};
    std::vector<double> runs, floors;
    for (auto _ : state) {
        const double ms = spawn_ms(run);
        if (ms < 0) {
            state.SkipWithError("kedai run failed");
            break;
        }
        state.SetIterationTime(ms / 1e3);
        runs.push_back(ms);
        floors.push_back(spawn_ms(floor));
    }
    fs::remove(scene, ec);
    if (runs.empty()) return;
    state.counters["median_ms"] = median(runs);
    state.counters["min_ms"] = *std::min_element(runs.begin(), runs.end());
    state.counters["exec_floor_ms"] = median(floors);
}
BENCHMARK(BM_HeadlessStartup)->UseManualTime()->Iterations(61)->Unit(benchmark::kMillisecond);

}  // namespace
