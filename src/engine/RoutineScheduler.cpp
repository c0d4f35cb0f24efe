/*
 * Runs coroutine routines for components: a pool hands out the frame memory, awaiters record in
 * the promise what a routine waits for, and a pass once per frame resumes those whose wait has
 * ended. A live routine sits both in the scheduler's slot list and in a linked list headed in its
 * owner's state, and the two must stay in step. Ending a routine only empties its slot; slots are
 * closed up and renumbered at the end of resume_ready. Stopping a routine that is executing only
 * marks it, and its frame goes once control is back in the scheduler.
 */
#include "engine/RoutineScheduler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "engine/Component.h"
#include "engine/Time.h"

namespace kedai {

namespace {
// Sits just before each coroutine frame, so operator delete can find the pool and the block's full
// size from the frame pointer alone.
struct FrameHeader {
    RoutinePool* pool;
    std::size_t bytes;
};
constexpr std::size_t kHeader = 16;
static_assert(sizeof(FrameHeader) <= kHeader);

std::uint64_t hash_name(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char ch : s) h = (h ^ ch) * 1099511628211ull;
    return h;
}

// The hash covers the whole name while the promise keeps only its first bytes, so two long names
// with the same stored prefix still differ by hash.
bool same_name(const Routine::promise_type& p, std::string_view name) {
    return p.name_hash == hash_name(name) && p.name_view() == name.substr(0, sizeof(p.name));
}

// Rounds up to a power of two from 64: 64 bytes gives class 0, 100 gives class 1 (128 bytes), and
// 8193 gives class 8, which the pool does not keep.
std::size_t size_class(std::size_t bytes) {
    std::size_t cls = 0, cap = 64;
    while (cap < bytes) {
        cap <<= 1;
        ++cls;
    }
    return cls;
}
}  // namespace

RoutinePool::~RoutinePool() {
    for (auto*& head : free_)
        while (head) {
            FreeBlock* n = head->next;
            ::operator delete(head);
            head = n;
        }
}

void* RoutinePool::allocate(std::size_t bytes) {
    const std::size_t cls = size_class(bytes);
    if (cls >= kClasses) return ::operator new(bytes);
    if (FreeBlock* b = free_[cls]) {
        free_[cls] = b->next;
        return b;
    }
    ++allocated_;
    return ::operator new (std::size_t{64} << cls);
}

void RoutinePool::release(void* p, std::size_t bytes) {
    const std::size_t cls = size_class(bytes);
    if (cls >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = free_[cls];
    free_[cls] = b;
}

void Routine::promise_type::unhandled_exception() {
    std::fputs("kedai: a routine threw; game routines must not throw\n", stderr);
    std::terminate();
}

RoutinePool* Routine::promise_type::pool_of(const Component& c) { return &c.world().routines().pool(); }

void* Routine::promise_type::allocate(std::size_t size, RoutinePool* pool) {
    const std::size_t total = size + kHeader;
    void* raw = pool ? pool->allocate(total) : ::operator new(total);
    auto* h = static_cast<FrameHeader*>(raw);
    h->pool = pool;
    // release must see the same total that allocate did, or the block would land on the free list
    // of another size class.
    h->bytes = total;
    return static_cast<char*>(raw) + kHeader;
}

void Routine::promise_type::operator delete(void* p, std::size_t) {
    auto* h = reinterpret_cast<FrameHeader*>(static_cast<char*>(p) - kHeader);
    if (h->pool) h->pool->release(h, h->bytes);
    else ::operator delete(h);
}

void routine_suspend(Routine::Handle h, WaitKind kind) noexcept {
    auto& p = h.promise();
    p.wait = kind;
    p.suspended_frame = p.scheduler ? p.scheduler->time().frame_count() : 0;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    routine_suspend(h, WaitKind::Scaled);
    auto& p = h.promise();
    p.wake_at = (p.scheduler ? p.scheduler->time().time() : 0.0) + seconds;
}

void WaitUnscaled::await_suspend(Routine::Handle h) const noexcept {
    routine_suspend(h, WaitKind::Unscaled);
    auto& p = h.promise();
    p.wake_at = (p.scheduler ? p.scheduler->time().unscaled_time() : 0.0) + seconds;
}

void WaitNextFrame::await_suspend(Routine::Handle h) const noexcept { routine_suspend(h, WaitKind::NextFrame); }

void WaitPollable::await_suspend(Routine::Handle h) const noexcept {
    routine_suspend(h, WaitKind::Poll);
    h.promise().pollable = op;
}

// Destroying a frame hands its block back to the pool it came from, so that pool must outlive the
// scheduler.
RoutineScheduler::~RoutineScheduler() {
    for (auto h : list_)
        if (h) h.destroy();
}

void RoutineScheduler::run(Routine::Handle h) {
    auto& p = h.promise();
    p.running = true;
    // ready refuses None, so the routine is resumed again only if an awaiter records a new wait
    // during this run.
    p.wait = WaitKind::None;
    h.resume();
    p.running = false;
}

void RoutineScheduler::start(Component& owner, std::string_view name, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    auto& p = h.promise();
    p.scheduler = this;
    p.owner = &owner;
    p.name_len = static_cast<std::uint8_t>(std::min(name.size(), sizeof(p.name)));
    std::memcpy(p.name, name.data(), p.name_len);
    p.name_hash = hash_name(name);
    p.slot = list_.size();
    p.owner_prev = nullptr;
    p.owner_next = owner.state()->routines_;
    if (owner.state()->routines_) owner.state()->routines_->owner_prev = &p;
    owner.state()->routines_ = &p;
    p.linked = true;
    list_.push_back(h);
    run(h);
    // The list may have been compacted meanwhile: the promise knows where it is.
    if (h.done() || h.promise().stopped) end(h.promise().slot);
}

// The linked flag makes a second call harmless: end comes here again for a routine that stop_at
// unlinked while it was running.
void RoutineScheduler::unlink(Routine::promise_type& p) {
    if (!p.linked) return;
    p.linked = false;
    if (p.owner_prev) p.owner_prev->owner_next = p.owner_next;
    else p.owner->state()->routines_ = p.owner_next;
    if (p.owner_next) p.owner_next->owner_prev = p.owner_prev;
    p.owner_prev = p.owner_next = nullptr;
}

void RoutineScheduler::end(std::size_t i) {
    Routine::Handle h = list_[i];
    unlink(h.promise());
    h.destroy();
    // The emptied slot stays in place, so the index of a pass in progress and the slots kept in
    // other promises remain valid.
    list_[i] = {};
    dirty_ = true;
}

void RoutineScheduler::stop_at(std::size_t i) {
    auto& p = list_[i].promise();
    if (p.running) {
        p.stopped = true;  // ends at its next wait; its owner may be gone by then
        unlink(p);
    } else {
        end(i);
    }
}

void RoutineScheduler::stop(const Component& owner, std::string_view name) {
    for (Routine::promise_type* p = owner.state()->routines_; p;) {
        // Read first, because stop_at may destroy the frame that holds p.
        Routine::promise_type* next = p->owner_next;
        if (same_name(*p, name)) stop_at(p->slot);
        p = next;
    }
}

void RoutineScheduler::stop_all(const Component& owner) {
    for (Routine::promise_type* p = owner.state()->routines_; p;) {
        Routine::promise_type* next = p->owner_next;
        stop_at(p->slot);
        p = next;
    }
}

bool RoutineScheduler::running(const Component& owner, std::string_view name) const {
    for (const Routine::promise_type* p = owner.state()->routines_; p; p = p->owner_next)
        if (!p->stopped && same_name(*p, name)) return true;
    return false;
}

std::size_t RoutineScheduler::count() const {
    std::size_t n = 0;
    for (auto h : list_)
        if (h && !h.promise().stopped) ++n;
    return n;
}

bool RoutineScheduler::ready(const Routine::promise_type& p) const {
    if (p.suspended_frame >= time_.frame_count()) return false;
    switch (p.wait) {
        // A time scale of zero holds the routine even when its wake time is reached. The small
        // margin absorbs rounding: a wake time of 2.0 passes at 1.9999995.
        case WaitKind::Scaled: return time_.time_scale() > 0 && time_.time() + 1e-6 >= p.wake_at;
        case WaitKind::Unscaled: return time_.unscaled_time() + 1e-6 >= p.wake_at;
        case WaitKind::NextFrame: return true;
        case WaitKind::Condition: return p.condition(p.condition_ctx);
        case WaitKind::Poll: return p.pollable->done();
        case WaitKind::None: return false;
    }
    return false;
}

void RoutineScheduler::resume_ready() {
    // Routines started during the pass are appended past n and wait for a later one.
    const std::size_t n = list_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto h = list_[i];
        if (!h || !ready(h.promise())) continue;
        run(h);
        if (list_[i] == h && (h.done() || h.promise().stopped)) end(i);
    }
    if (dirty_) {
        list_.erase(std::remove(list_.begin(), list_.end(), Routine::Handle{}), list_.end());
        // Removal shifts entries down, so each promise must learn its new slot before stop or end
        // uses it.
        for (std::size_t i = 0; i < list_.size(); ++i) list_[i].promise().slot = i;
        dirty_ = false;
    }
}

}  // namespace kedai
