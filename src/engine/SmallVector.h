#pragma once
// A vector whose first N elements live inside it: most have that few, and then cost no heap
// block of their own (nothing to allocate when made, nothing to free when they go).
// Past N it moves its elements to the heap, as std::vector grows. It never moves itself (no
// copy, no move), so it suits members of objects that keep their address.
#include <cstddef>
#include <new>
#include <utility>

namespace kedai {

template <class T, std::size_t N> class SmallVector {
    static_assert(N > 0);

public:
    SmallVector() = default;
    ~SmallVector() {
        clear();
        if (heap_) ::operator delete(heap_, std::align_val_t(alignof(T)));
    }
    SmallVector(const SmallVector&) = delete;
    SmallVector& operator=(const SmallVector&) = delete;

    T* data() { return heap_ ? heap_ : reinterpret_cast<T*>(inline_); }
    const T* data() const { return heap_ ? heap_ : reinterpret_cast<const T*>(inline_); }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T& back() { return data()[size_ - 1]; }

    template <class... Args> T& emplace_back(Args&&... args) {
        if (size_ == capacity_) return grow_and_emplace(std::forward<Args>(args)...);
        T* p = ::new (data() + size_) T(std::forward<Args>(args)...);
        ++size_;
        return *p;
    }
    void push_back(T&& v) { emplace_back(std::move(v)); }
    void push_back(const T& v) { emplace_back(v); }
    template <class It> void assign(It first, It last) {
        clear();
        for (; first != last; ++first) emplace_back(*first);
    }
    // Ends every element, first to last (as std::vector does); the storage stays.
    void clear() {
        T* d = data();
        for (std::size_t i = 0; i < size_; ++i) d[i].~T();
        size_ = 0;
    }

private:
    // The new element is made first, so an argument naming one of the old ones stays valid.
    template <class... Args> T& grow_and_emplace(Args&&... args) {
        const std::size_t capacity = capacity_ * 2;
        T* fresh = static_cast<T*>(::operator new(capacity * sizeof(T), std::align_val_t(alignof(T))));
        T* added;
        try {
            added = ::new (fresh + size_) T(std::forward<Args>(args)...);
        } catch (...) {
            ::operator delete(fresh, std::align_val_t(alignof(T)));
            throw;
        }
        T* old = data();
        for (std::size_t i = 0; i < size_; ++i) {
            ::new (fresh + i) T(std::move(old[i]));
            old[i].~T();
        }
        if (heap_) ::operator delete(heap_, std::align_val_t(alignof(T)));
        heap_ = fresh;
        capacity_ = capacity;
        ++size_;
        return *added;
    }

    alignas(T) std::byte inline_[N * sizeof(T)];
    T* heap_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = N;
};

}  // namespace kedai
