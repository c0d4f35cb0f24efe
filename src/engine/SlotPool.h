#pragma once
// Memory for many objects of one type that come and go together (a scene's physics objects).
//
// - Slots of one size in chunks that never move: an object keeps its address for its life.
//   Chunks grow from 16 slots to 64 KiB each and stay until the pool goes.
// - Reuse: a freed slot is the next one handed out (newest first). When the last live object
//   goes, the pool starts again from its first chunk: a scene built after a scene change lies
//   in creation order again, and a teardown walking it in that order walks memory forward.
// - Nothing is returned to the system before the pool goes, so freeing costs no call into the
//   allocator; a pool that goes with objects still in it frees their memory without running
//   their destructors (their owner tears them down first).
// - Thread use: one thread; nothing here locks.
// - Under AddressSanitizer a free slot is poisoned, so a use after free is reported.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KEDAI_SLOT_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEDAI_SLOT_POOL_ASAN 1
#endif
#endif
#ifdef KEDAI_SLOT_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace kedai {

template <class T> class SlotPool {
public:
    SlotPool() = default;
    ~SlotPool() {
        for (const Chunk& c : chunks_) {
            unpoison(c.base, c.slots * kStride);
            ::operator delete(c.base, std::align_val_t(kAlign));
        }
    }
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    template <class... Args> T* make(Args&&... args) {
        void* memory = take();
        try {
            return ::new (memory) T(std::forward<Args>(args)...);
        } catch (...) {
            give_back(memory);
            throw;
        }
    }
    // Ends an object made by make() and takes its slot back.
    void destroy(T* p) noexcept {
        if (!p) return;
        p->~T();
        give_back(p);
    }

    // Ends an object made by make() and takes its slot back, for unique_ptr.
    struct Delete {
        SlotPool* pool = nullptr;
        void operator()(T* p) const noexcept { pool->destroy(p); }
    };
    using Ptr = std::unique_ptr<T, Delete>;
    template <class... Args> Ptr make_unique(Args&&... args) { return Ptr(make(std::forward<Args>(args)...), Delete{this}); }

    // Takes every slot back at once, objects and all, without running a destructor (for
    // trivially destructible objects, or ones already ended by hand).
    void forget_all() noexcept {
        if (live_ != 0) restart();
    }

    std::size_t live() const { return live_; }
    std::size_t capacity() const { return capacity_; }

private:
    static constexpr std::size_t kAlign = std::max(alignof(T), alignof(void*));
    static constexpr std::size_t kStride = (std::max(sizeof(T), sizeof(void*)) + kAlign - 1) / kAlign * kAlign;
    static constexpr std::size_t kFirstChunk = 16;
    static constexpr std::size_t kLargestChunk = std::max<std::size_t>(kFirstChunk, 64 * 1024 / kStride);
    struct Chunk {
        std::byte* base;
        std::size_t slots;
    };
    struct FreeSlot {
        FreeSlot* next;
    };

    void* take() {
        void* memory;
        if (free_) {
            unpoison(free_, kStride);
            memory = free_;
            free_ = free_->next;
        } else {
            if (chunk_ == chunks_.size() || used_ == chunks_[chunk_].slots) next_chunk();
            memory = chunks_[chunk_].base + used_ * kStride;
            unpoison(memory, kStride);
            ++used_;
        }
        ++live_;
        return memory;
    }
    void give_back(void* memory) noexcept {
        if (--live_ == 0) {
            restart();
            return;
        }
        auto* slot = ::new (memory) FreeSlot{free_};
        free_ = slot;
        poison(memory, kStride);
    }
    // Everything is free: start over from the first chunk, in address order.
    void restart() noexcept {
        for (std::size_t i = 0; i <= chunk_ && i < chunks_.size(); ++i) poison(chunks_[i].base, chunks_[i].slots * kStride);
        free_ = nullptr;
        chunk_ = 0;
        used_ = 0;
        live_ = 0;
    }
    void next_chunk() {
        if (chunk_ < chunks_.size()) ++chunk_;  // the current one is full
        used_ = 0;
        if (chunk_ < chunks_.size()) return;  // one kept from an earlier scene
        const std::size_t slots = chunks_.empty() ? kFirstChunk : std::min(chunks_.back().slots * 2, kLargestChunk);
        chunks_.reserve(chunks_.size() + 1);
        auto* base = static_cast<std::byte*>(::operator new(slots* kStride, std::align_val_t(kAlign)));
        chunks_.push_back({base, slots});
        poison(base, slots * kStride);
        capacity_ += slots;
    }
    static void poison(void* p, std::size_t n) {
#ifdef KEDAI_SLOT_POOL_ASAN
        ASAN_POISON_MEMORY_REGION(p, n);
#else
        (void)p, (void)n;
#endif
    }
    static void unpoison(void* p, std::size_t n) {
#ifdef KEDAI_SLOT_POOL_ASAN
        ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
        (void)p, (void)n;
#endif
    }

    std::vector<Chunk> chunks_;
    std::size_t chunk_ = 0;  // the chunk handing out fresh slots (chunks_.size(): none yet)
    std::size_t used_ = 0;   // its slots handed out so far
    FreeSlot* free_ = nullptr;
    std::size_t live_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace kedai
