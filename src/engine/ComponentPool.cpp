#include "engine/ComponentPool.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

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
constexpr std::size_t kLargestChunk = 256;

bool over_aligned(std::size_t align) { return align > __STDCPP_DEFAULT_NEW_ALIGNMENT__; }
}  // namespace

ComponentPool::ComponentPool(std::size_t size, std::size_t align, const TypeInfo* type)
    : stride_((std::max<std::size_t>(size, 1) + align - 1) / align * align), align_(align), type_(type) {
    if (align == 0 || (align & (align - 1)) != 0) throw std::invalid_argument("component alignment is not a power of two");
}

ComponentPool::~ComponentPool() {
    assert(live_ == 0 && "a component outlived its pool");
    for (const Chunk& c : chunks_) {
        KEDAI_UNPOISON(c.base, c.slots * stride_);
        if (over_aligned(align_))
            ::operator delete(c.base, std::align_val_t(align_));
        else
            ::operator delete(c.base);
    }
}

void ComponentPool::add_chunk() {
    const std::size_t slots = chunks_.empty() ? kFirstChunk : std::min(chunks_.back().slots * 2, kLargestChunk);
    const std::size_t bytes = slots * stride_;
    // Room first, so nothing below fails with the chunk in hand and release() never allocates.
    chunks_.reserve(chunks_.size() + 1);
    free_.reserve(capacity_ + slots);
    void* base = over_aligned(align_) ? ::operator new(bytes, std::align_val_t(align_)) : ::operator new(bytes);
    chunks_.push_back({static_cast<std::byte*>(base), slots});
    KEDAI_POISON(base, bytes);
    used_in_last_ = 0;
    capacity_ += slots;
}

void* ComponentPool::allocate() {
    void* slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        if (chunks_.empty() || used_in_last_ == chunks_.back().slots) add_chunk();
        slot = chunks_.back().base + used_in_last_++ * stride_;
    }
    KEDAI_UNPOISON(slot, stride_);
    ++live_;
    return slot;
}

void ComponentPool::release(void* slot) noexcept {
    KEDAI_POISON(slot, stride_);
    free_.push_back(slot);  // never reallocates: add_chunk reserved room for every slot
    --live_;
}

void ComponentDelete::operator()(Component* c) const noexcept {
    void* slot = dynamic_cast<void*>(c);  // the whole object, wherever its Component part lies
    c->~Component();
    pool->release(slot);
}

ComponentPtr ComponentPools::make(const TypeInfo& type) {
    ComponentPool& pool = pool_for(*type.cpp_info, type.size, type.align);
    void* slot = pool.allocate();
    try {
        return ComponentPtr(type.construct(slot), ComponentDelete{&pool});
    } catch (...) {
        pool.release(slot);
        throw;
    }
}

const ComponentPool* ComponentPools::find(std::type_index type) const {
    auto it = pools_.find(type);
    return it == pools_.end() ? nullptr : it->second.get();
}

ComponentPool& ComponentPools::pool_for(const std::type_info& type, std::size_t size, std::size_t align) {
    if (last_info_ == &type) return *last_pool_;
    ComponentPool* pool;
    if (auto it = by_info_.find(&type); it != by_info_.end()) {
        pool = it->second;
    } else {
        auto& owned = pools_[std::type_index(type)];
        if (!owned) owned = std::make_unique<ComponentPool>(size, align, registry_.find(std::type_index(type)));
        pool = owned.get();
        by_info_.emplace(&type, pool);
    }
    last_info_ = &type;
    last_pool_ = pool;
    return *pool;
}

}  // namespace kedai
