#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace kedai {

class Component;
class Registry;
struct ComponentState;
struct TypeInfo;

// Component memory: every component a World makes comes from the pool of its concrete C++
// type, one pool per type, owned by that World.
//
// - What is pooled: the component object itself (the scene builder's, clones' and
//   add_component<T>'s alike) and, in an array at the end of its chunk, the engine's record of
//   it (ComponentState: its object, flags, list places). A component holds only the distance
//   to its record, so a phase that walks components of one type walks their own fields, a
//   few bytes apart, not the engine's bookkeeping. Objects, routine frames and whatever a
//   component allocates for its own fields are not pooled.
// - Pointer stability: a pool's memory is chunks of fixed-size slots; a chunk never moves or
//   shrinks while its pool lives, so a component keeps its address for its whole life.
//   Chunks grow from 8 slots to 256 slots or 64 KiB, whichever holds more, so a type with
//   one component costs one small chunk.
// - Alignment: every slot is aligned to alignof(T), its stride a multiple of that.
// - Reuse: a destroyed component's slot goes back to its pool, and the next component of
//   the type takes the slot freed last. A pointer to a destroyed component therefore may
//   point at a newer one: hold components through Ref, which reads as gone on its own.
//   Chunks stay until the pool goes (a scene's components tend to come back with the next).
// - Lifetime: a ComponentPtr's deleter runs the destructor and returns the slot to the pool
//   it came from. The World destroys every object (and so every component) before its
//   pools; a pool that goes with a component still in it is a fault.
// - Thread use: the World's thread only; nothing here locks. Two Worlds share nothing.
// - Under AddressSanitizer a free slot is poisoned, so a use after destroy is reported as in
//   heap memory of its own.
class ComponentPool {
public:
    // type: the registered type of its components, null for one the registry lacks.
    ComponentPool(std::size_t size, std::size_t align, const TypeInfo* type);
    ~ComponentPool();
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;

    // Uninitialised memory for one component of the pool's type, and its fresh record.
    struct Slot {
        void* memory;
        ComponentState* state;
    };
    Slot allocate();
    // A slot given out by allocate() whose component has been destroyed.
    void release(Slot slot) noexcept;

    std::size_t live() const { return live_; }
    std::size_t chunks() const { return chunks_.size(); }
    std::size_t capacity() const { return capacity_; }
    std::size_t stride() const { return stride_; }
    const TypeInfo* type() const { return type_; }

private:
    struct Chunk {
        std::byte* base;
        ComponentState* states;  // one per slot, by slot index
        std::size_t slots;
    };
    void add_chunk();

    std::size_t stride_;
    std::size_t align_;
    const TypeInfo* type_;
    std::vector<Chunk> chunks_;
    std::size_t used_in_last_ = 0;  // slots of the newest chunk handed out so far
    std::size_t capacity_ = 0;
    std::size_t live_ = 0;
    std::vector<Slot> free_;  // freed slots, the newest last
};

// Destroys a pooled component and gives its slot back.
struct ComponentDelete {
    ComponentPool* pool = nullptr;
    void operator()(Component* c) const noexcept;
};
using ComponentPtr = std::unique_ptr<Component, ComponentDelete>;

// The pools of one World, by concrete type.
class ComponentPools {
public:
    explicit ComponentPools(const Registry& registry) : registry_(registry) {}
    ComponentPools(const ComponentPools&) = delete;
    ComponentPools& operator=(const ComponentPools&) = delete;

    template <class T> ComponentPtr make() {
        ComponentPool& pool = pool_for(typeid(T), sizeof(T), alignof(T));
        const ComponentPool::Slot slot = pool.allocate();
        Component* c;
        try {
            c = ::new (slot.memory) T();
        } catch (...) {
            pool.release(slot);
            throw;
        }
        return adopt(pool, slot, c);
    }
    // A component of a registered type (the scene builder's way).
    ComponentPtr make(const TypeInfo& type);

    // The pool of a type; null before its first component.
    const ComponentPool* find(std::type_index type) const;
    template <class T> const ComponentPool* find() const { return find(typeid(T)); }

private:
    // The component built in the slot, given its record and its owner.
    static ComponentPtr adopt(ComponentPool& pool, const ComponentPool::Slot& slot, Component* c);
    // info: the type's registration when the caller has it (else looked up for a new pool).
    ComponentPool& pool_for(const std::type_info& type, std::size_t size, std::size_t align, const TypeInfo* info = nullptr);
    const Registry& registry_;
    std::unordered_map<std::type_index, std::unique_ptr<ComponentPool>> pools_;
    // The same pools by type_info address: no name hashing on the way to a pool. A type may
    // have more than one type_info object (shared libraries); each then finds the same pool.
    std::unordered_map<const std::type_info*, ComponentPool*> by_info_;
    const std::type_info* last_info_ = nullptr;  // the last asked for: builds ask in runs
    ComponentPool* last_pool_ = nullptr;
};

}  // namespace kedai
