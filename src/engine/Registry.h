#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/FloatText.h"
#include "core/Json.h"
#include "engine/Binding.h"
#include "engine/Component.h"
#include "engine/JsonReader.h"

namespace kedai {

using Json = nlohmann::json;

// A field value that does not fit its field; the loader adds file and JSON path.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Resolves references while fields are set (scene load, clone, input scripts).
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual Object* resolve_object(std::string_view path) = 0;                                // throws FieldError
    virtual std::shared_ptr<const TemplateData> resolve_template(std::string_view name) = 0;  // throws
    virtual World& world() = 0;
};

// Converts one field type between JSON and its C++ value.
template <class M, class = void> struct Codec;

struct FieldInfo {
    std::string name;
    bool required = false;
    bool reference = false;
    std::function<void(Component&, JsonView, LoadContext&)> set;
    std::function<Json(const Component&)> get;
    std::function<bool(const Component&)> is_empty;  // references only
};

// An operation's argument, read once when the scene or script that gives it is read.
using OpArg = std::variant<std::monostate, bool, int, float, std::string>;

struct OpInfo {
    enum class Arg { None, Bool, Int, Float, String };
    std::string name;
    Arg arg = Arg::None;
    // Called with an argument of the operation's kind (read_op_arg); None takes anything.
    std::function<void(Component&, const OpArg&)> call;
};

struct TypeInfo {
    std::string name;
    const std::type_info* cpp_info = &typeid(void);
    std::type_index cpp_type() const { return *cpp_info; }
    // Building one in a World's pool of the type (see ComponentPool.h).
    std::size_t size = 0;
    std::size_t align = 0;
    Component* (*construct)(void* slot) = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    bool has_frame = false;
    bool has_physics = false;
    // False only for a type that keeps Component's empty hook: a load then need not call it.
    bool has_create = true, has_enable = true, has_start = true;
    // The frame and physics phases' calls for a run of components of exactly this type: one
    // loop per type whose call is direct, so the compiler may inline the hook where the type
    // is registered. Null for a type without the hook.
    ComponentRunLoop frame_loop = nullptr;
    ComponentRunLoop physics_loop = nullptr;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

// A second registration under a name already taken (type, field or operation) throws
// std::logic_error naming both, when it is made: lookups would find only one of them.
void check_new_field(const TypeInfo& info, const char* name);
void check_new_op(const TypeInfo& info, const char* name);

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A scene-settable field; required references must be set by the scene.
    template <class M, class C> TypeBuilder& field(const char* name, M C::*member, bool required = false) {
        static_assert(std::is_base_of_v<C, T>);
        check_new_field(info_, name);
        FieldInfo f;
        f.name = name;
        f.required = required;
        f.reference = Codec<M>::is_reference;
        f.set = [member](Component& c, JsonView j, LoadContext& ctx) { Codec<M>::read(static_cast<T&>(c).*member, j, ctx); };
        f.get = [member](const Component& c) { return Codec<M>::write(static_cast<const T&>(c).*member); };
        if constexpr (Codec<M>::is_reference)
            f.is_empty = [member](const Component& c) { return (static_cast<const T&>(c).*member).empty(); };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    template <class M, class C> TypeBuilder& required(const char* name, M C::*member) { return field(name, member, true); }
    // A field that lives in a part of the component: its member `part`, that part's `member`.
    template <class P, class C, class M> TypeBuilder& field(const char* name, P C::*part, M P::*member) {
        static_assert(std::is_base_of_v<C, T>);
        check_new_field(info_, name);
        FieldInfo f;
        f.name = name;
        f.reference = Codec<M>::is_reference;
        f.set = [part, member](Component& c, JsonView j, LoadContext& ctx) {
            Codec<M>::read(static_cast<T&>(c).*part.*member, j, ctx);
        };
        f.get = [part, member](const Component& c) { return Codec<M>::write(static_cast<const T&>(c).*part.*member); };
        if constexpr (Codec<M>::is_reference)
            f.is_empty = [part, member](const Component& c) { return (static_cast<const T&>(c).*part.*member).empty(); };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // A field read and written through functions (a view of state the component keeps in
    // another form); `set` may throw FieldError.
    template <class M> TypeBuilder& field(const char* name, M (*get)(const T&), void (*set)(T&, M)) {
        static_assert(!Codec<M>::is_reference);
        check_new_field(info_, name);
        FieldInfo f;
        f.name = name;
        f.set = [set](Component& c, JsonView j, LoadContext& ctx) {
            M value{};
            Codec<M>::read(value, j, ctx);
            set(static_cast<T&>(c), std::move(value));
        };
        f.get = [get](const Component& c) { return Codec<M>::write(get(static_cast<const T&>(c))); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A public operation for buttons, bindings and input scripts.
    template <class C> TypeBuilder& op(const char* name, void (C::*fn)()) {
        check_new_op(info_, name);
        info_.ops.push_back({name, OpInfo::Arg::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class C, class A> TypeBuilder& op(const char* name, void (C::*fn)(A)) {
        check_new_op(info_, name);
        using D = std::remove_cvref_t<A>;
        OpInfo::Arg kind = OpInfo::Arg::String;
        using Held = std::conditional_t<
            std::is_same_v<D, bool>, bool,
            std::conditional_t<std::is_integral_v<D>, int, std::conditional_t<std::is_floating_point_v<D>, float, std::string>>>;
        if constexpr (std::is_same_v<D, bool>) kind = OpInfo::Arg::Bool;
        else if constexpr (std::is_integral_v<D>) kind = OpInfo::Arg::Int;
        else if constexpr (std::is_floating_point_v<D>) kind = OpInfo::Arg::Float;
        info_.ops.push_back(
            {name, kind, [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(static_cast<D>(std::get<Held>(a))); }});
        return *this;
    }

private:
    TypeInfo& info_;
};

// Whether a JSON value can be passed to an operation taking that kind of argument; one rule
// for both JSON trees the engine holds.
//
// Two JSON libraries, on purpose: RapidJSON reads what users hand us (scenes, game files,
// input scripts: one in-place parse into a pooled tree, iterative, with its depth bounded, see
// JsonReader.h), nlohmann builds what we write (dumps, traces, op arguments kept for later
// calls) and holds small documents made in code. Neither serves both well: nlohmann allocates
// every node and string of a file on its own where RapidJSON reads in place into a pool, and
// RapidJSON's Writer makes every dump a page of calls where nlohmann builds values like
// literals. So a rule that looks at a value is written once, over the few queries both trees
// answer alike (JsonView mirrors nlohmann's names for that).
template <class AnyJson> bool op_arg_fits(OpInfo::Arg kind, const AnyJson& a) {
    switch (kind) {
        case OpInfo::Arg::None: return true;
        case OpInfo::Arg::Bool: return a.is_boolean();
        case OpInfo::Arg::Int: return a.is_number_integer();
        case OpInfo::Arg::Float: return a.is_number();
        case OpInfo::Arg::String: return a.is_string();
    }
    return false;
}
// The JSON value as an argument of that kind; nullopt when it does not fit.
std::optional<OpArg> read_op_arg(OpInfo::Arg kind, const Json& arg);

// The one registry of component types, their fields and operations.
class Registry {
public:
    template <class T> void add(const char* name) {
        check_new_type(name, typeid(T));
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->cpp_info = &typeid(T);
        info->size = sizeof(T);
        info->align = alignof(T);
        info->construct = [](void* slot) -> Component* { return ::new (slot) T(); };
        info->has_frame = !std::is_same_v<decltype(&T::on_frame), void (Component::*)()>;
        info->has_physics = !std::is_same_v<decltype(&T::on_physics_step), void (Component::*)()>;
        info->has_create = !std::is_same_v<decltype(&T::on_create), void (Component::*)()>;
        info->has_enable = !std::is_same_v<decltype(&T::on_enable), void (Component::*)()>;
        info->has_start = !std::is_same_v<decltype(&T::on_start), void (Component::*)()>;
        // A component of this type is exactly a T (its pool's type), so T's own hook is the
        // final overrider: the qualified call skips the vtable.
        if (info->has_frame)
            info->frame_loop = [](Component* const* items, std::size_t n) {
            // Unrolled: a hook of one instruction costs less than the loop around it.
#pragma GCC unroll 4
                for (std::size_t i = 0; i < n; ++i)
                    if (Component* c = items[i]) static_cast<T*>(c)->T::on_frame();
            };
        if (info->has_physics)
            info->physics_loop = [](Component* const* items, std::size_t n) {
#pragma GCC unroll 4
                for (std::size_t i = 0; i < n; ++i)
                    if (Component* c = items[i]) static_cast<T*>(c)->T::on_physics_step();
            };
        TypeBuilder<T> b(*info);
        T::describe(b);
        by_type_[info->cpp_type()] = info.get();
        by_name_[info->name] = std::move(info);
    }
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index t) const;
    std::vector<std::string> names() const;
    // Run at the end of every Game's construction (a module installs its services there).
    void add_game_setup(std::function<void(Game&)> f) { game_setups_.push_back(std::move(f)); }
    const std::vector<std::function<void(Game&)>>& game_setups() const { return game_setups_; }

private:
    std::vector<std::function<void(Game&)>> game_setups_;
    void check_new_type(const char* name, std::type_index t) const;
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> by_name_;
    std::unordered_map<std::type_index, const TypeInfo*> by_type_;
};

// Adds the host's own components (physics data, animator, UI, camera, ...).
void register_platform_components(Registry& r);

// ---- codecs -------------------------------------------------------------------------

// A float as the JSON number with its shortest round-trip text (0.1f dumps as 0.1).
double json_float(float v);

// A JSON number as a float; one beyond the float range is an error, not an infinity.
float read_float(JsonView j);

template <> struct Codec<bool> {
    static constexpr bool is_reference = false;
    static void read(bool& v, JsonView j, LoadContext&) {
        if (!j.is_boolean()) throw FieldError("expected a bool, got " + json_kind(j));
        v = j.get<bool>();
    }
    static Json write(bool v) { return v; }
};
template <class I> struct Codec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static constexpr bool is_reference = false;
    static void read(I& v, JsonView j, LoadContext&) {
        using L = std::numeric_limits<I>;
        if (j.is_number_unsigned()) {
            if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(L::max())) throw FieldError(out_of_range(j));
            v = static_cast<I>(j.get<std::uint64_t>());
            return;
        }
        if (j.is_number_integer()) {
            const std::int64_t x = j.get<std::int64_t>();
            if ((L::is_signed && x < static_cast<std::int64_t>(L::min())) || (!L::is_signed && x < 0) ||
                (x > 0 && static_cast<std::uint64_t>(x) > static_cast<std::uint64_t>(L::max())))
                throw FieldError(out_of_range(j));
            v = static_cast<I>(x);
            return;
        }
        if (j.is_number_float()) {
            const double d = j.get<double>();
            if (d != std::floor(d)) throw FieldError("expected an integer, got " + json_kind(j));
            // The upper bound is max + 1, exact in a double, so a value that rounds to max is refused too.
            if (!(d >= static_cast<double>(L::min()) && d < static_cast<double>(L::max()) + 1.0))
                throw FieldError(out_of_range(j));
            v = static_cast<I>(d);
            return;
        }
        throw FieldError("expected an integer, got " + json_kind(j));
    }
    static std::string out_of_range(JsonView j) {
        return "integer " + j.dump() + " is out of range (" + std::to_string(std::numeric_limits<I>::min()) + " to " +
               std::to_string(std::numeric_limits<I>::max()) + ")";
    }
    static Json write(I v) { return v; }
};
template <class F> struct Codec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static constexpr bool is_reference = false;
    static void read(F& v, JsonView j, LoadContext&) {
        if (!j.is_number()) throw FieldError("expected a number, got " + json_kind(j));
        if constexpr (std::is_same_v<F, float>) v = read_float(j);
        else v = j.get<double>();
    }
    static Json write(F v) {
        if constexpr (std::is_same_v<F, float>) return json_float(v);
        else return v;
    }
};
template <> struct Codec<std::string> {
    static constexpr bool is_reference = false;
    static void read(std::string& v, JsonView j, LoadContext&) {
        if (!j.is_string()) throw FieldError("expected a string, got " + json_kind(j));
        v = j.get<std::string>();
    }
    static Json write(const std::string& v) { return v; }
};
template <int N> void read_floats(float* out, JsonView j) {
    if (!j.is_array() || j.size() != N) throw FieldError("expected an array of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) throw FieldError("expected an array of " + std::to_string(N) + " numbers");
        out[i] = read_float(j[i]);
    }
}
template <> struct Codec<Vec2> {
    static constexpr bool is_reference = false;
    static void read(Vec2& v, JsonView j, LoadContext&) { read_floats<2>(&v.x, j); }
    static Json write(const Vec2& v) { return Json::array({json_float(v.x), json_float(v.y)}); }
};
template <> struct Codec<Vec3> {
    static constexpr bool is_reference = false;
    static void read(Vec3& v, JsonView j, LoadContext&) { read_floats<3>(&v.x, j); }
    static Json write(const Vec3& v) { return Json::array({json_float(v.x), json_float(v.y), json_float(v.z)}); }
};
template <> struct Codec<Vec4> {
    static constexpr bool is_reference = false;
    static void read(Vec4& v, JsonView j, LoadContext&) { read_floats<4>(&v.x, j); }
    static Json write(const Vec4& v) { return Json::array({json_float(v.x), json_float(v.y), json_float(v.z), json_float(v.w)}); }
};
// A rotation field: Euler degrees [x, y, z] in JSON, as an object's "rotation"; dumped back
// as degrees, each in [0, 360).
template <> struct Codec<Quat> {
    static constexpr bool is_reference = false;
    static void read(Quat& v, JsonView j, LoadContext&) {
        Vec3 degrees;
        read_floats<3>(&degrees.x, j);
        v = quat_from_euler(degrees);
    }
    static Json write(const Quat& v) {
        const Vec3 e = euler_from_quat(v);
        return Json::array({json_float(e.x), json_float(e.y), json_float(e.z)});
    }
};

Object* read_object_reference(JsonView j, LoadContext& ctx);
Json write_object_reference(const ObjectRef& r);
Component* read_component_reference(JsonView j, LoadContext& ctx, const std::type_info& want,
                                    const std::function<bool(Component*)>& matches);

template <> struct Codec<ObjectRef> {
    static constexpr bool is_reference = true;
    static void read(ObjectRef& v, JsonView j, LoadContext& ctx) {
        Object* o = read_object_reference(j, ctx);
        v = o ? ObjectRef(o) : ObjectRef();
    }
    static Json write(const ObjectRef& v) { return write_object_reference(v); }
};
template <class T> struct Codec<Ref<T>> {
    static constexpr bool is_reference = true;
    static void read(Ref<T>& v, JsonView j, LoadContext& ctx) {
        Component* c = read_component_reference(j, ctx, typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
        v = c ? Ref<T>(dynamic_cast<T*>(c)) : Ref<T>();
    }
    static Json write(const Ref<T>& v);
};
Json write_component_reference(const Component* c);
template <class T> Json Codec<Ref<T>>::write(const Ref<T>& v) {
    return write_component_reference(static_cast<const Component*>(v.get()));
}
template <> struct Codec<Prefab> {
    static constexpr bool is_reference = true;
    static void read(Prefab& v, JsonView j, LoadContext& ctx);
    static Json write(const Prefab& v);
};
template <> struct Codec<Bindings> {
    static constexpr bool is_reference = false;
    static void read(Bindings& v, JsonView j, LoadContext& ctx);
    static Json write(const Bindings& v);
};
template <class E> struct Codec<std::vector<E>> {
    static constexpr bool is_reference = false;
    static void read(std::vector<E>& v, JsonView j, LoadContext& ctx) {
        if (!j.is_array()) throw FieldError("expected an array, got " + json_kind(j));
        std::vector<E> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                Codec<E>::read(out[i], j[i], ctx);
            } catch (const FieldError& e) {
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        v = std::move(out);
    }
    static Json write(const std::vector<E>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Codec<E>::write(e));
        return a;
    }
};
template <class V> struct Codec<std::map<std::string, V>> {
    static constexpr bool is_reference = false;
    static void read(std::map<std::string, V>& v, JsonView j, LoadContext& ctx) {
        if (!j.is_object()) throw FieldError("expected an object, got " + json_kind(j));
        std::map<std::string, V> out;
        for (auto [key, value] : j.members()) {
            try {
                Codec<V>::read(out[std::string(key)], value, ctx);
            } catch (const FieldError& e) {
                throw FieldError("." + std::string(key) + ": " + e.what());
            }
        }
        v = std::move(out);
    }
    static Json write(const std::map<std::string, V>& v) {
        Json o = Json::object();
        for (const auto& [k, e] : v) o[k] = Codec<V>::write(e);
        return o;
    }
};

}  // namespace kedai
