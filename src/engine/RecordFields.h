#pragma once
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "core/Handle.h"
#include "engine/Context.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/World.h"

// The form a record takes, and how a game adds one to its context: a struct whose
// visit(v) calls v(name, field) for every field in order (bool, int, float, string, an
// object handle, or vectors and arrays of those); the dump writes each field under its name
// (an object handle as the object's path) and input scripts set them by name.

namespace kedai {

namespace record_fields {
struct RecordWriter {
    World& world;
    nlohmann::json& out;
    template <class T> void operator()(std::string_view name, const T& v) {
        if constexpr (std::is_same_v<T, ObjectHandle>) {
            Object* o = world.get(v);
            out[std::string(name)] = o ? nlohmann::json(o->path()) : nlohmann::json();
        } else if constexpr (std::is_same_v<T, float>) {
            out[std::string(name)] = json_float(v);
        } else {
            out[std::string(name)] = v;
        }
    }
};

struct RecordSetter {
    World& world;
    const std::string& field;
    const nlohmann::json& value;
    bool found = false;
    std::string error;
    template <class T> void operator()(std::string_view name, T& v) {
        if (name != field) return;
        found = true;
        if constexpr (std::is_same_v<T, bool>) {
            if (value.is_boolean()) v = value.get<bool>();
            else error = "expected a bool";
        } else if constexpr (std::is_same_v<T, int>) {
            if (value.is_number_integer()) v = value.get<int>();
            else error = "expected an integer";
        } else if constexpr (std::is_same_v<T, float>) {
            if (value.is_number()) v = value.get<float>();
            else error = "expected a number";
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (value.is_string()) v = value.get<std::string>();
            else error = "expected a string";
        } else if constexpr (std::is_same_v<T, ObjectHandle>) {
            Object* o = value.is_string() ? world.find(value.get<std::string>()) : nullptr;
            if (o || value.is_null()) v = o ? o->handle() : ObjectHandle{};
            else error = "expected an object path";
        } else {
            if (value.is_array()) v = value.get<T>();
            else error = "expected an array";
        }
    }
};
}  // namespace record_fields

// Adds `rec` (owned by the context, or by the game) as the record `key`.
template <class R> void add_record(Context& ctx, std::string key, R& rec) {
    ctx.add_record({std::move(key),
                    [&rec](World& world) {
                        nlohmann::json fields = nlohmann::json::object();
                        rec.visit(record_fields::RecordWriter{world, fields});
                        return fields;
                    },
                    [&rec](World& world, const std::string& field, const nlohmann::json& value) -> std::string {
                        record_fields::RecordSetter s{world, field, value, false, {}};
                        rec.visit(s);
                        return !s.found ? std::string("no field") : s.error;
                    }});
}

}  // namespace kedai
