#pragma once
// Where Bullet's own memory comes from (btAlignedAlloc: tree nodes, manifolds, collision
// algorithms, arrays).
//
// - Once per process, before main, Bullet's aligned allocator is set to this one. Every block
//   it hands out carries its owner: an arena, or none (the C heap).
// - A block is made in the arena in use on the calling thread (see BulletArena::Use), or on
//   the heap when none is; it goes back to its owner wherever it is freed. So an arena only
//   decides where new blocks come from: a call left unguarded costs pooling, never safety.
// - An arena hands out blocks of up to kLargest bytes from size classes of 16 bytes, in
//   chunks it keeps until it goes; a freed block is the next one of its class handed out.
//   Larger blocks come from the heap. Freeing costs no call into the C allocator, and a
//   scene's worth of tree nodes made in a row lies in a row.
// - Ownership: an arena must outlive every block it made (its physics world frees all of
//   them first). One thread per arena; nothing locks (the heap path is the C heap's own).
#include <cstddef>
#include <vector>

namespace kedai {

class BulletArena {
public:
    static constexpr std::size_t kLargest = 512;

    BulletArena();
    ~BulletArena();
    BulletArena(const BulletArena&) = delete;
    BulletArena& operator=(const BulletArena&) = delete;

    // While it lives, this thread's new Bullet blocks come from the arena.
    class Use {
    public:
        explicit Use(BulletArena& arena);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        BulletArena* previous_;
    };

    std::size_t live_blocks() const { return live_; }

    // The allocator's halves (Bullet's hooks call these).
    void* take(std::size_t size_class);
    void give_back(void* block, std::size_t size_class) noexcept;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Class {
        FreeBlock* free = nullptr;
        std::byte* next = nullptr;  // the rest of the newest chunk
        std::byte* end = nullptr;
    };
    Class classes_[kLargest / 16];
    std::vector<std::byte*> chunks_;
    std::size_t live_ = 0;
};

}  // namespace kedai
