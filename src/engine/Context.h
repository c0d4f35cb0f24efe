#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Values a game installs for its components, one per type, in the manner of EnTT's ctx():
// the shared records, the ad networks, whatever else the engine itself does not know.
//
// Contract:
// - emplace<T>(args...) makes the T of this context, insert_or_assign<T>(ptr) installs one
//   made elsewhere (an implementation of the interface T), bind<T>(ref) names a value owned
//   by another entry (a record inside a set of records). Installing a type again replaces it.
// - get<T>() returns the value and throws std::logic_error naming the type when none was
//   installed; find<T>() returns nullptr instead. Lookups index a vector: no hashing, no
//   allocation.
// - Owned values live until erase<T>() or the context goes, destroyed newest first; one
//   installed with Release::Early goes at release_early(), which its Game calls before
//   its scene graph goes (a value whose callbacks reach components: the ad networks).
// - A record is a value the dump lists under its key and input scripts set by field name
//   (add_record; see RecordFields.h for the form a record takes).

namespace kedai {

class World;

class Context {
public:
    Context() = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context() { clear(); }

    template <class T, class... A> T& emplace(A&&... args) {
        return insert_or_assign<T>(std::make_unique<T>(std::forward<A>(args)...));
    }
    enum class Release { WithContext, Early };
    template <class T> T& insert_or_assign(std::unique_ptr<T> value, Release when = Release::WithContext) {
        T& ref = *value;
        Slot& s = slot(index_of<T>());
        release(s);
        s = {&ref, [](void* p) { delete static_cast<T*>(p); }, typeid(T).name(), ++installs_, when == Release::Early};
        value.release();
        return ref;
    }
    template <class T> T& bind(T& ref) {
        Slot& s = slot(index_of<T>());
        release(s);
        s = {&ref, nullptr, typeid(T).name(), ++installs_, false};
        return ref;
    }
    template <class T> void erase() {
        const std::size_t i = index_of<T>();
        if (i < slots_.size()) release(slots_[i]);
    }
    template <class T> T* find() const {
        const std::size_t i = index_of<T>();
        return i < slots_.size() ? static_cast<T*>(slots_[i].value) : nullptr;
    }
    template <class T> T& get() const {
        if (T* t = find<T>()) return *t;
        throw std::logic_error(std::string("the game installed no ") + typeid(T).name() + " in its context");
    }

    // Records by dump key, in the order added.
    struct Record {
        std::string key;
        std::function<nlohmann::json(World&)> dump;
        // Sets one field by name: "" when done, else why not.
        std::function<std::string(World&, const std::string& field, const nlohmann::json& value)> set;
    };
    void add_record(Record r) { records_.push_back(std::move(r)); }
    const std::vector<Record>& records() const { return records_; }

    // Destroys every owned value, newest first.
    void clear();
    // Destroys the values installed with Release::Early, newest first.
    void release_early();

private:
    struct Slot {
        void* value = nullptr;
        void (*destroy)(void*) = nullptr;  // null for a bound value
        const char* type = nullptr;
        std::uint64_t installed = 0;  // install order, for destruction newest first
        bool early = false;
    };
    static std::size_t next_index();
    template <class T> static std::size_t index_of() {
        static const std::size_t i = next_index();
        return i;
    }
    Slot& slot(std::size_t i) {
        if (i >= slots_.size()) slots_.resize(i + 1);
        return slots_[i];
    }
    static void release(Slot& s) {
        if (s.destroy) s.destroy(s.value);
        s = {};
    }
    void release_newest_first(bool early_only);
    std::vector<Slot> slots_;
    std::vector<Record> records_;
    std::uint64_t installs_ = 0;
};

}  // namespace kedai
