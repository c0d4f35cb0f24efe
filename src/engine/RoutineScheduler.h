#pragma once
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/Routine.h"

namespace kedai {

class Time;

// Fixed-size frame blocks by power-of-two size class; freed blocks are reused, so a
// steady-state frame that starts and ends routines allocates nothing.
class RoutinePool {
public:
    RoutinePool() = default;
    RoutinePool(const RoutinePool&) = delete;
    RoutinePool& operator=(const RoutinePool&) = delete;
    ~RoutinePool();
    void* allocate(std::size_t bytes);
    void release(void* p, std::size_t bytes);
    std::size_t blocks_allocated() const { return allocated_; }

private:
    static constexpr std::size_t kClasses = 8;  // 64 B .. 8 KiB
    struct FreeBlock {
        FreeBlock* next;
    };
    std::array<FreeBlock*, kClasses> free_{};
    std::size_t allocated_ = 0;
};

// Runs routines in start order. A routine never resumes in the frame it suspended in.
// Each component links the routines it owns, so stopping one component's routines (its
// object deactivated or destroyed) costs only those, whatever runs elsewhere.
class RoutineScheduler {
public:
    RoutineScheduler(const Time& time, RoutinePool& pool) : time_(time), pool_(pool) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait.
    void start(Component& owner, std::string_view name, Routine routine);
    // Stops every instance of the name on the owner; a running one ends at its next wait.
    void stop(const Component& owner, std::string_view name);
    void stop_all(const Component& owner);
    bool running(const Component& owner, std::string_view name) const;
    std::size_t count() const;

    // The frame's routine phase: resumes every routine whose wait has ended.
    void resume_ready();

    const Time& time() const { return time_; }
    RoutinePool& pool() { return pool_; }

private:
    bool ready(const Routine::promise_type& p) const;
    void end(std::size_t i);
    void run(Routine::Handle h);
    void unlink(Routine::promise_type& p);
    void stop_at(std::size_t i);
    const Time& time_;
    RoutinePool& pool_;
    std::vector<Routine::Handle> list_;
    bool dirty_ = false;
};

}  // namespace kedai
