#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace kedai {

// A stored preference value: exactly one of int, float or string.
using PrefValue = std::variant<int, float, std::string>;

// The persistent key/value store the game saves through. Reads see every earlier write at
// once; writes reach the disk when the host commits at the end of the frame (or on flush()).
// A key read as another kind than it was stored with gives the default.
class Preferences {
public:
    virtual ~Preferences() = default;

    virtual int get_int(std::string_view key, int def) const = 0;
    virtual float get_float(std::string_view key, float def) const = 0;
    virtual std::string get_string(std::string_view key, std::string_view def) const = 0;
    virtual bool has_key(std::string_view key) const = 0;

    virtual void set_int(std::string_view key, int value) = 0;
    virtual void set_float(std::string_view key, float value) = 0;
    virtual void set_string(std::string_view key, std::string_view value) = 0;
    virtual void delete_key(std::string_view key) = 0;
    virtual void delete_all() = 0;

    // Commits this frame's writes in one transaction (the host calls it at frame end).
    virtual void commit() = 0;
    // Commits and syncs at once.
    virtual void flush() = 0;
    // Why the last commit failed (its writes wait for the next one); empty when it went through.
    virtual std::string_view commit_error() const { return {}; }
    // After a failed flush(): what became of the writes that did not reach the store.
    virtual std::string unsaved_writes() const { return {}; }

    // Every key with its value, in key order.
    virtual void for_each(const std::function<void(const std::string&, const PrefValue&)>& fn) const = 0;
};

}  // namespace kedai
