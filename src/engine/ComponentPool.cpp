#include "engine/ComponentPool.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <stdexcept>
#include <type_traits>

#include "engine/Component.h"
#include "engine/Registry.h"

#if defined(__SANITIZE_ADDRESS__)
#define KEDAI_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEDAI_POOL_ASAN 1
#endif
#endif

#ifdef KEDAI_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define KEDAI_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define KEDAI_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define KEDAI_POISON(p, n) ((void)(p), (void)(n))
#define KEDAI_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace kedai {

namespace {
constexpr std::size_t kFirstChunk = 8;
// Chunks double up to 256 slots or 64 KiB, whichever holds more: a phase walking a type's
// components crosses a chunk's end (a jump the prefetcher must pick up again) once per 64 KiB.
constexpr std::size_t kLargestChunkSlots = 256;
constexpr std::size_t kLargestChunkBytes = 64 * 1024;

bool over_aligned(std::size_t align) { return align > __STDCPP_DEFAULT_NEW_ALIGNMENT__; }
}  // namespace

ComponentPool::ComponentPool(std::size_t size, std::size_t align, const TypeInfo* type)
    : stride_((std::max<std::size_t>(size, 1) + align - 1) / align * align), align_(align), type_(type) {
    if (align == 0 || (align & (align - 1)) != 0) throw std::invalid_argument("component alignment is not a power of two");
}

ComponentPool::~ComponentPool() {
    assert(live_ == 0 && "a component outlived its pool");
    for (const Chunk& c : chunks_) {
        KEDAI_UNPOISON(c.base, reinterpret_cast<std::byte*>(c.states + c.slots) - c.base);
        if (over_aligned(align_)) ::operator delete(c.base, std::align_val_t(align_));
        else ::operator delete(c.base);
    }
}

void ComponentPool::add_chunk() {
    const std::size_t largest = std::max(kLargestChunkSlots, kLargestChunkBytes / stride_);
    const std::size_t slots = chunks_.empty() ? kFirstChunk : std::min(chunks_.back().slots * 2, largest);
    // One block: the slots, then their records (trivially destructible, made as slots are
    // handed out). A component finds its record by a 32-bit distance, so a block stays below 2 GiB.
    static_assert(std::is_trivially_destructible_v<ComponentState>);
    const std::size_t slot_bytes =
        (slots * stride_ + alignof(ComponentState) - 1) / alignof(ComponentState) * alignof(ComponentState);
    const std::size_t bytes = slot_bytes + slots * sizeof(ComponentState);
    if (bytes > std::size_t{INT32_MAX}) throw std::length_error("component type too large for its pool");
    // Room first, so nothing below fails with the chunk in hand and release() never allocates.
    chunks_.reserve(chunks_.size() + 1);
    free_.reserve(capacity_ + slots);
    void* base = over_aligned(align_) ? ::operator new(bytes, std::align_val_t(align_)) : ::operator new(bytes);
    chunks_.push_back(
        {static_cast<std::byte*>(base), reinterpret_cast<ComponentState*>(static_cast<std::byte*>(base) + slot_bytes), slots});
    KEDAI_POISON(base, bytes);
    used_in_last_ = 0;
    capacity_ += slots;
}

ComponentPool::Slot ComponentPool::allocate() {
    Slot slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        if (chunks_.empty() || used_in_last_ == chunks_.back().slots) add_chunk();
        const Chunk& c = chunks_.back();
        slot = {c.base + used_in_last_ * stride_, c.states + used_in_last_};
        ++used_in_last_;
    }
    KEDAI_UNPOISON(slot.memory, stride_);
    KEDAI_UNPOISON(slot.state, sizeof(ComponentState));
    ::new (slot.state) ComponentState();
    ++live_;
    return slot;
}

void ComponentPool::release(Slot slot) noexcept {
    KEDAI_POISON(slot.memory, stride_);
    KEDAI_POISON(slot.state, sizeof(ComponentState));
    free_.push_back(slot);  // never reallocates: add_chunk reserved room for every slot
    --live_;
}

void ComponentDelete::operator()(Component* c) const noexcept {
    // The whole object, wherever its Component part lies.
    const ComponentPool::Slot slot{dynamic_cast<void*>(c), c->state()};
    c->~Component();
    pool->release(slot);
}

ComponentPtr ComponentPools::adopt(ComponentPool& pool, const ComponentPool::Slot& slot, Component* c) {
    // add_chunk keeps every record of a chunk within 2 GiB of its slots.
    c->state_offset_ =
        static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(slot.state) - reinterpret_cast<std::intptr_t>(c));
    return ComponentPtr(c, ComponentDelete{&pool});
}

ComponentPtr ComponentPools::make(const TypeInfo& type) {
    ComponentPool& pool = pool_for(*type.cpp_info, type.size, type.align, &type);
    const ComponentPool::Slot slot = pool.allocate();
    Component* c;
    try {
        c = type.construct(slot.memory);
    } catch (...) {
        pool.release(slot);
        throw;
    }
    return adopt(pool, slot, c);
}

const ComponentPool* ComponentPools::find(std::type_index type) const {
    auto it = pools_.find(type);
    return it == pools_.end() ? nullptr : it->second.get();
}

ComponentPool& ComponentPools::pool_for(const std::type_info& type, std::size_t size, std::size_t align, const TypeInfo* info) {
    if (last_info_ == &type) return *last_pool_;
    ComponentPool* pool;
    if (auto it = by_info_.find(&type); it != by_info_.end()) {
        pool = it->second;
    } else {
        auto& owned = pools_[std::type_index(type)];
        if (!owned) owned = std::make_unique<ComponentPool>(size, align, info ? info : registry_.find(std::type_index(type)));
        pool = owned.get();
        by_info_.emplace(&type, pool);
    }
    last_info_ = &type;
    last_pool_ = pool;
    return *pool;
}

}  // namespace kedai
