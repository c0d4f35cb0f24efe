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
    std::ifstream in(std::string(KEDAI_SOURCE_DIR) + "/" + rel, std::ios::binary);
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
    state.counters["allocs_per_parse"] = static_cast<double>(bench_allocations() - before) / static_cast<double>(state.iterations());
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
    state.counters["allocs_per_parse"] = static_cast<double>(bench_allocations() - before) / static_cast<double>(state.iterations());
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

// One app page fetched from the loopback site server and applied: request to applied.
void BM_SettingsFetchLoopback(benchmark::State& state) {
    auto server = SiteServer::start(std::string(KEDAI_SOURCE_DIR) + "/site");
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
