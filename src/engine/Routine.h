#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/Pollable.h"

namespace kedai {

class Component;
class RoutineScheduler;
class RoutinePool;

enum class WaitKind : std::uint8_t { None, Scaled, Unscaled, NextFrame, Condition, Poll };

// A timed routine: a C++20 coroutine started on a component under a name. Frames come from
// the owning Game's pool when the coroutine is a member of a component (the usual case).
class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        Component* owner = nullptr;
        char name[48] = {};  // the first 48 characters; name_hash covers the whole name
        std::uint8_t name_len = 0;
        std::uint64_t name_hash = 0;
        WaitKind wait = WaitKind::None;
        bool running = false;
        bool stopped = false;
        double wake_at = 0;
        std::uint64_t suspended_frame = 0;
        bool (*condition)(void*) = nullptr;
        void* condition_ctx = nullptr;
        const Pollable* pollable = nullptr;
        // The scheduler's bookkeeping: the place in its list, the owner's other routines.
        std::size_t slot = 0;
        promise_type* owner_prev = nullptr;
        promise_type* owner_next = nullptr;
        bool linked = false;  // on its owner's list; a stopped routine leaves it at once

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Members of a component draw from its Game's pool. A plain reference to the base
        // (not a constrained template) so lambda coroutines, whose closure type is still
        // incomplete here, fall back to the heap instead of failing to compile.
        template <class... Args> static void* operator new(std::size_t size, const Component& self, Args&...) {
            return allocate(size, pool_of(self));
        }
        static void* operator new(std::size_t size) { return allocate(size, nullptr); }
        static void operator delete(void* p, std::size_t size);

        std::string_view name_view() const { return {name, name_len}; }

    private:
        static RoutinePool* pool_of(const Component& c);
        static void* allocate(std::size_t size, RoutinePool* pool);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }
    Handle release() { return std::exchange(h_, {}); }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_{};
};

// co_await wait_seconds(s): scaled seconds; never ends while the time scale is 0.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// co_await wait_unscaled(s): real seconds, unaffected by the time scale.
struct WaitUnscaled {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// co_await next_frame(): resumes in the next frame's routine phase.
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// co_await wait_until(pred): checked once per frame from the next frame on (see SafeWaitPredicate).
template <class F> struct WaitUntil {
    F pred;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        auto& p = h.promise();
        p.condition = [](void* ctx) -> bool { return static_cast<WaitUntil*>(ctx)->pred(); };
        p.condition_ctx = this;
        suspend_common(h, WaitKind::Condition);
    }
    void await_resume() const noexcept {}
    static void suspend_common(Routine::Handle h, WaitKind k) noexcept;
};
// co_await wait_for(op): until a pollable operation reports done.
struct WaitPollable {
    const Pollable* op;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// A predicate wait_until may take: a named one (copied into the wait), or a temporary with
// nothing to destroy (capturing pointers, references, plain values). GCC 12 destroys a temporary
// of the co_await expression twice, so a temporary lambda owning a shared_ptr or a string would
// corrupt memory when the routine resumes; name such a predicate first (auto ready = [p] {...};
// co_await wait_until(ready);).
template <class F>
concept SafeWaitPredicate = std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::decay_t<F>>;

inline WaitSeconds wait_seconds(float s) { return {s}; }
inline WaitUnscaled wait_unscaled(float s) { return {s}; }
inline WaitNextFrame next_frame() { return {}; }
template <class F>
requires SafeWaitPredicate<F> WaitUntil<std::decay_t<F>> wait_until(F&& f) { return {std::forward<F>(f)}; }
inline WaitPollable wait_for(const Pollable& op) { return {&op}; }

void routine_suspend(Routine::Handle h, WaitKind kind) noexcept;
template <class F> void WaitUntil<F>::suspend_common(Routine::Handle h, WaitKind k) noexcept { routine_suspend(h, k); }

}  // namespace kedai
