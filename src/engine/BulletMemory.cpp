/*
 * Serves Bullet's allocations from the calling thread's current arena or from the C heap, and
 * frees each block by the header in front of it. The hooks pick the source when a block is made,
 * while the header alone decides where it returns, whichever arena is current by then.
 */
#include "engine/BulletMemory.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

namespace kedai {

namespace {

// Just before every block: its owner (null: the heap) and, for the heap, the distance back to
// what malloc gave; for an arena, the block's size class.
struct alignas(16) Header {
    BulletArena* owner;
    std::size_t detail;
};
static_assert(sizeof(Header) == 16);

constexpr std::size_t kChunkBytes = 64 * 1024;

thread_local BulletArena* t_arena = nullptr;

Header* header_of(void* block) { return static_cast<Header*>(block) - 1; }

void* heap_alloc(std::size_t size, std::size_t align) {
    if (align < alignof(Header)) align = alignof(Header);
    void* raw = std::malloc(size + sizeof(Header) + align - 1);
    if (!raw) return nullptr;
    // Rounds up past room for a header; align must be a power of two. With raw at 1008 and align
    // 32, 1055 rounds down to 1024, so detail is 16.
    const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(raw) + sizeof(Header) + align - 1) & ~(std::uintptr_t{align} - 1);
    void* block = reinterpret_cast<void*>(at);
    *header_of(block) = Header{nullptr, at - reinterpret_cast<std::uintptr_t>(raw)};
    return block;
}

void* bullet_alloc(std::size_t size, int alignment) {
    const std::size_t align = alignment > 0 ? static_cast<std::size_t>(alignment) : 16;
    // Arena blocks are aligned to 16 only, so stricter requests go to the heap. Sizes 33 to 48
    // give class 2.
    if (BulletArena* arena = t_arena; arena && align <= 16 && size <= BulletArena::kLargest)
        return arena->take(size == 0 ? 0 : (size - 1) / 16);
    return heap_alloc(size, align);
}

void bullet_free(void* block) {
    if (!block) return;
    const Header h = *header_of(block);
    if (h.owner) h.owner->give_back(block, h.detail);
    else std::free(static_cast<std::byte*>(block) - h.detail);
}

// Before main, so no block the heap allocator made without a header is ever freed here.
const bool installed = [] {
    btAlignedAllocSetCustomAligned(&bullet_alloc, &bullet_free);
    return true;
}();

}  // namespace

BulletArena::BulletArena() { (void)installed; }

BulletArena::~BulletArena() {
    for (std::byte* c : chunks_) ::operator delete(c, std::align_val_t(16));
}

// Uses nest, so they must end in reverse order, on the thread that began them.
BulletArena::Use::Use(BulletArena& arena) : previous_(t_arena) { t_arena = &arena; }
BulletArena::Use::~Use() { t_arena = previous_; }

void* BulletArena::take(std::size_t size_class) {
    Class& c = classes_[size_class];
    const std::size_t stride = sizeof(Header) + 16 * (size_class + 1);
    std::byte* at;
    if (c.free) {
        at = reinterpret_cast<std::byte*>(c.free);
        c.free = c.free->next;
    } else {
        if (c.next == c.end) {
            // Room is made first, so push_back cannot throw and leak the new chunk.
            chunks_.reserve(chunks_.size() + 1);
            auto* chunk = static_cast<std::byte*>(::operator new(kChunkBytes, std::align_val_t(16)));
            chunks_.push_back(chunk);
            c.next = chunk;
            // Whole strides only: class 1 has a stride of 48, so 1365 blocks fit and 16 bytes stay
            // unused.
            c.end = chunk + kChunkBytes / stride * stride;
        }
        at = c.next;
        c.next += stride;
    }
    ++live_;
    void* block = at + sizeof(Header);
    *header_of(block) = Header{this, size_class};
    return block;
}

void BulletArena::give_back(void* block, std::size_t size_class) noexcept {
    Class& c = classes_[size_class];
    // The free link overwrites the header, which take writes anew on reuse.
    auto* at = reinterpret_cast<FreeBlock*>(static_cast<std::byte*>(block) - sizeof(Header));
    at->next = c.free;
    c.free = at;
    --live_;
}

}  // namespace kedai
