#pragma once
// Per-frame latencies in real time, with the frames the thread lost its core in counted apart.
// A frame is preempted when the thread waited, runnable, for a CPU for more than
// kPreemptedUs in it (the run delay of /proc/thread-self/schedstat, read outside the timed
// span; where that is missing, an involuntary context switch): on a shared machine such a
// frame measures the machine, not the code. A frame that blocks (a syscall that waits for
// the disk, a wait for another thread) stays with the others: its wait is the code's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace kedai {

class FrameLatency {
public:
    // Built on the thread that runs the frames.
    explicit FrameLatency(std::size_t frames = 1 << 20)
        : schedstat_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {
        quiet_.reserve(frames);
        preempted_.reserve(frames / 16);
    }
    ~FrameLatency() {
        if (schedstat_ >= 0) ::close(schedstat_);
    }
    FrameLatency(const FrameLatency&) = delete;
    FrameLatency& operator=(const FrameLatency&) = delete;

    void begin() {
        waited_ = waited();
        t0_ = std::chrono::steady_clock::now();
    }
    // The frame's real time in seconds.
    double end() {
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count();
        const long long grew = waited() - waited_;
        const bool lost_core = schedstat_ >= 0 ? grew > kPreemptedUs * 1000 : grew != 0;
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
        state.counters["max_preempted_us"] = preempted_.empty() ? 0 : *std::max_element(preempted_.begin(), preempted_.end());
    }

    static constexpr long long kPreemptedUs = 20;

private:
    // Nanoseconds spent runnable but waiting for a CPU (or, without schedstat, involuntary
    // context switches).
    long long waited() const {
        if (schedstat_ >= 0) {
            char buf[96];
            const ssize_t n = ::pread(schedstat_, buf, sizeof buf - 1, 0);
            if (n > 0) {
                buf[n] = '\0';
                char* rest = nullptr;
                std::strtoull(buf, &rest, 10);  // time on the CPU
                return static_cast<long long>(std::strtoull(rest, nullptr, 10));
            }
        }
        rusage u{};
        ::getrusage(RUSAGE_THREAD, &u);
        return u.ru_nivcsw;
    }

    int schedstat_;
    std::vector<double> quiet_;
    std::vector<double> preempted_;
    long long waited_ = 0;
    std::chrono::steady_clock::time_point t0_;
};

}  // namespace kedai
