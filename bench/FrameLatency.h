#pragma once
// Per-frame latencies in real time, with the frames the thread lost its core in counted apart.
// A frame is preempted when the thread had an involuntary context switch during it
// (getrusage RUSAGE_THREAD, read outside the timed span): on a shared machine such a frame
// measures the machine, not the code. A frame that blocks (a syscall that waits for the disk)
// is a voluntary switch and stays with the others: its wait is the code's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace kedai {

class FrameLatency {
public:
    explicit FrameLatency(std::size_t frames = 1 << 20) {
        quiet_.reserve(frames);
        preempted_.reserve(frames / 16);
    }

    void begin() {
        switches_ = involuntary_switches();
        t0_ = std::chrono::steady_clock::now();
    }
    // The frame's real time in seconds.
    double end() {
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count();
        const bool lost_core = involuntary_switches() != switches_;
        std::vector<double>& into = lost_core ? preempted_ : quiet_;
        if (into.size() < into.capacity()) into.push_back(s * 1e6);
        return s;
    }

    // p50_us, p99_us and max_us over the frames that kept their core; preempted (how many did
    // not) and max_preempted_us apart. p50 and p99 count every frame.
    void report(benchmark::State& state) {
        std::vector<double> all(quiet_);
        all.insert(all.end(), preempted_.begin(), preempted_.end());
        if (all.empty()) return;
        std::sort(all.begin(), all.end());
        state.counters["p50_us"] = all[all.size() / 2];
        state.counters["p99_us"] = all[static_cast<std::size_t>(0.99 * static_cast<double>(all.size() - 1))];
        state.counters["max_us"] = quiet_.empty() ? 0 : *std::max_element(quiet_.begin(), quiet_.end());
        state.counters["preempted"] = static_cast<double>(preempted_.size());
        state.counters["max_preempted_us"] =
            preempted_.empty() ? 0 : *std::max_element(preempted_.begin(), preempted_.end());
    }

private:
    static long involuntary_switches() {
        rusage u{};
        ::getrusage(RUSAGE_THREAD, &u);
        return u.ru_nivcsw;
    }

    std::vector<double> quiet_;
    std::vector<double> preempted_;
    long switches_ = 0;
    std::chrono::steady_clock::time_point t0_;
};

}  // namespace kedai
