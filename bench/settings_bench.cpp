#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "BenchAllocations.h"
#include "ads/settings/SettingsPage.h"
#include "engine/Http.h"
#include "engine/SiteServer.h"

namespace kedai {
namespace {

std::string read(const std::string& rel) {
    // Appended in place: GCC 12 sees a false out-of-bounds copy in the `+` chain (-Warray-bounds).
    std::string path = KEDAI_SOURCE_DIR;
    path.append("/").append(rel);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct NullSink final : settings::SettingsSink {
    void debug(std::string_view) override {}
    void store_int(std::string_view, int) override {}
    void info(std::string_view) override {}
};

// The sample site's 170-line dialog page, cut, split and its switches decoded.
void BM_ParseDialogPage(benchmark::State& state) {
    const std::string text = read("site/dialog.html");
    settings::DialogPage page;
    settings::parse_dialog_page(text, page);  // the line storage grows once
    const std::uint64_t before = bench_allocations();
    for (auto _ : state) {
        settings::parse_dialog_page(text, page);
        benchmark::DoNotOptimize(page.lines.data());
    }
    state.counters["allocs_per_parse"] =
        static_cast<double>(bench_allocations() - before) / static_cast<double>(state.iterations());
    state.counters["lines"] = static_cast<double>(page.lines.size());
}
BENCHMARK(BM_ParseDialogPage);

void BM_ParseAppPage(benchmark::State& state) {
    const std::string text = read("site/p/comkedaibaksorunner.html");
    settings::AppPage page;
    settings::parse_app_page(text, page);
    const std::uint64_t before = bench_allocations();
    for (auto _ : state) {
        settings::parse_app_page(text, page);
        benchmark::DoNotOptimize(page.lines.data());
    }
    state.counters["allocs_per_parse"] =
        static_cast<double>(bench_allocations() - before) / static_cast<double>(state.iterations());
    state.counters["lines"] = static_cast<double>(page.lines.size());
}
BENCHMARK(BM_ParseAppPage);

// Parse plus apply: the record keeps every dialog line as its own text.
void BM_ParseAndApplyDialogPage(benchmark::State& state) {
    const std::string text = read("site/dialog.html");
    settings::DialogPage page;
    AdRecord rec;
    settings::ManagerFields mgr;
    NullSink sink;
    for (auto _ : state) {
        settings::parse_dialog_page(text, page);
        settings::apply_dialog_page(page, "com.kedai.baksorunner", rec, mgr, sink);
        benchmark::DoNotOptimize(rec.STRINGSETTING_dialogstatic.data());
    }
}
BENCHMARK(BM_ParseAndApplyDialogPage);

// Pages near the 4 MiB body limit: 3.5 MB of line feeds, and one 3 MiB line, parsed and
// applied as the frame that receives them does (the record's copies included).
std::string large_page(int kind) {
    if (kind == 0) return "#AWAL_CODE_HTML webaktif" + std::string(3'500'000, '\n');
    return "#AWAL_CODE_HTML webaktif\n" + std::string(3u << 20, 'a') + "\n";
}
void BM_ApplyLargeDialogPage(benchmark::State& state) {
    const std::string text = large_page(static_cast<int>(state.range(0)));
    AdRecord rec;
    settings::ManagerFields mgr;
    NullSink sink;
    std::size_t kept = 0;
    for (auto _ : state) {
        settings::DialogPage page;
        settings::parse_dialog_page(text, page);
        settings::apply_dialog_page(page, "com.kedai.baksorunner", rec, mgr, sink);
        kept = 0;
        for (const auto& l : rec.STRINGSETTING_dialogstatic) kept += l.size() + sizeof l;
        benchmark::DoNotOptimize(rec.STRINGSETTING_dialogstatic.data());
    }
    state.counters["lines_kept"] = static_cast<double>(rec.STRINGSETTING_dialogstatic.size());
    state.counters["bytes_kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_ApplyLargeDialogPage)->ArgName("one_long_line")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One app page fetched from the loopback site server and applied: request to applied.
void BM_SettingsFetchLoopback(benchmark::State& state) {
    // Appended in place: GCC 12 misreads the + of a temporary here (-Warray-bounds).
    std::string site = KEDAI_SOURCE_DIR;
    site += "/site";
    auto server = SiteServer::start(site);
    if (!server) {
        state.SkipWithError("no site server");
        return;
    }
    HttpClient client;
    const std::string url = server->base_url() + "/p/comkedaibaksorunner.html";
    AdRecord rec;
    NullSink sink;
    settings::AppPage page;
    for (auto _ : state) {
        auto req = client.get(url);
        while (!req->done()) client.poll();
        settings::parse_app_page(req->text(), page);
        if (!page.valid) {
            state.SkipWithError("page not valid");
            break;
        }
        settings::apply_app_page(page, rec, sink);
        benchmark::DoNotOptimize(rec.InterAdUnitID.data());
    }
}
BENCHMARK(BM_SettingsFetchLoopback)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kedai
