/*
 * Looks up registered component types and converts references, prefabs and event bindings between
 * JSON and live objects. Reading goes from a JSON path to an object through the LoadContext, then
 * to a component by its type name, and input that does not fit is reported as a FieldError.
 * Writing goes the other way and gives null for a target that is gone. Bindings read here are
 * later run by invoke_bindings, which uses the operation and argument already resolved at load.
 */
#include "engine/Registry.h"

#include "core/Log.h"
#include "core/NearestName.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/SceneBuilder.h"
#include "engine/World.h"

namespace kedai {

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
    for (const auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index t) const {
    auto it = by_type_.find(t);
    return it == by_type_.end() ? nullptr : it->second;
}

namespace {
std::string cpp_name(std::type_index t) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, hence the free deleter. If it fails, the raw
    // type name is used, so error messages still name something.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && d ? std::string(d.get()) : std::string(t.name());
}
}  // namespace

void Registry::check_new_type(const char* name, std::type_index t) const {
    // Both directions are checked, since a name must lead to one C++ type and a C++ type to one
    // name. Either clash throws before the new type is added.
    if (const TypeInfo* old = find(std::string_view(name)))
        throw std::logic_error("component type '" + std::string(name) + "' is registered twice: for " +
                               cpp_name(old->cpp_type()) + " and for " + cpp_name(t));
    if (const TypeInfo* old = find(t))
        throw std::logic_error(cpp_name(t) + " is registered twice: as '" + old->name + "' and as '" + name + "'");
}

void check_new_field(const TypeInfo& info, const char* name) {
    if (info.field(name))
        throw std::logic_error(info.name + ": field '" + name + "' is registered twice (" + cpp_name(info.cpp_type()) + ")");
}

void check_new_op(const TypeInfo& info, const char* name) {
    if (info.op(name))
        throw std::logic_error(info.name + ": operation '" + name + "' is registered twice (" + cpp_name(info.cpp_type()) + ")");
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    for (const auto& [n, _] : by_name_) out.push_back(n);
    return out;
}

// Going through the short text keeps dumps readable: 0.1f becomes the double 0.1, where a direct
// cast would give 0.10000000149011612.
double json_float(float v) { return std::stod(float_text(v)); }

float read_float(JsonView j) {
    const double d = j.get_double();
    // Checked as a double, before narrowing: 1e39 is refused here, as a float cannot hold it.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        throw FieldError("number " + j.dump() + " is out of range for a float");
    return static_cast<float>(d);
}

Object* read_object_reference(JsonView j, LoadContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_object() || !j["object"].is_string())
        throw FieldError("expected a reference {\"object\": \"path\"}, got " + json_kind(j));
    // "component" is let through because read_component_reference passes its whole JSON value here
    // first and reads that key afterwards. Other keys are refused, so a misspelled one does not go
    // unnoticed.
    for (auto [key, value] : j.members())
        if (key != "object" && key != "component") throw FieldError("unknown key '" + std::string(key) + "' in a reference");
    return ctx.resolve_object(j["object"].str());
}

Json write_object_reference(const ObjectRef& r) {
    Object* o = r.get();
    if (!o) return nullptr;
    return Json{{"object", o->path()}};
}

namespace {
Component* component_named(Object* o, JsonView type_json, LoadContext& ctx, const std::function<bool(Component*)>& matches) {
    if (!type_json.is_string()) throw FieldError("a component reference needs \"component\": \"Type\"");
    const std::string_view type = type_json.str();
    // Checking the registry first separates a misspelled type, which gets a suggestion, from a
    // known type that this object lacks.
    if (!ctx.world().registry().find(type))
        throw FieldError("unknown component type '" + std::string(type) + "'" +
                         did_you_mean(type, ctx.world().registry().names()));
    // The first live component whose type name is exactly this one decides. If it does not fit the
    // field the read fails, and later components of the same type are not tried; naming a base
    // type does not find a derived one.
    for (auto& c : o->components())
        if (!c->destroyed() && c->type().name == type) {
            if (!matches(c.get())) throw FieldError("component " + std::string(type) + " does not fit this field");
            return c.get();
        }
    throw FieldError("object '" + o->path() + "' has no " + std::string(type));
}
}  // namespace

Component* read_component_reference(JsonView j, LoadContext& ctx, const std::type_info&,
                                    const std::function<bool(Component*)>& matches) {
    if (j.is_null()) return nullptr;
    Object* o = read_object_reference(j, ctx);
    if (!o) return nullptr;
    return component_named(o, j["component"], ctx, matches);
}

Json write_component_reference(const Component* c) {
    if (!c) return nullptr;
    return Json{{"object", c->object().path()}, {"component", c->type().name}};
}

void Codec<Prefab>::read(Prefab& v, JsonView j, LoadContext& ctx) {
    if (j.is_null()) {
        v = Prefab();
        return;
    }
    // A template reference must have "template" as its sole key, so it cannot be mixed with an
    // object reference. Everything else is read as an object reference, and null there gives an
    // empty Prefab.
    if (j.is_object() && j.contains("template")) {
        if (!j["template"].is_string() || j.size() != 1) throw FieldError("expected {\"template\": \"Name\"}");
        v = Prefab(ctx.resolve_template(j["template"].str()));
        return;
    }
    Object* o = read_object_reference(j, ctx);
    v = o ? Prefab(ObjectRef(o)) : Prefab();
}

Json Codec<Prefab>::write(const Prefab& v) {
    if (v.template_data()) return Json{{"template", v.template_data()->name}};
    return write_object_reference(v.object());
}

std::optional<OpArg> read_op_arg(OpInfo::Arg kind, const Json& a) {
    // Must precede the switch: the get calls below rely on the JSON already having the right kind.
    if (!op_arg_fits(kind, a)) return std::nullopt;
    switch (kind) {
        case OpInfo::Arg::None: return OpArg{};
        case OpInfo::Arg::Bool: return OpArg{a.get<bool>()};
        case OpInfo::Arg::Int: return OpArg{a.get<int>()};
        case OpInfo::Arg::Float: return OpArg{a.get<float>()};
        case OpInfo::Arg::String: return OpArg{a.get<std::string>()};
    }
    return std::nullopt;
}

void Codec<Bindings>::read(Bindings& v, JsonView j, LoadContext& ctx) {
    if (!j.is_array()) throw FieldError("expected an array of bindings, got " + json_kind(j));
    // Filled apart from v and moved in at the very end, so an error in a later binding leaves v as
    // it was.
    Bindings out;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const JsonView b = j[i];
        // Prefixed to each error so the author of the scene can find the entry: a bad operation in
        // the third binding reads "[2].call: ...".
        const std::string at = "[" + std::to_string(i) + "]";
        if (!b.is_object() || !b.contains("object") || !b.contains("component") || !b.contains("call"))
            throw FieldError(at + ": a binding is {\"object\", \"component\", \"call\"[, \"arg\"]}");
        for (auto [key, value] : b.members())
            if (key != "object" && key != "component" && key != "call" && key != "arg")
                throw FieldError(at + ": unknown key '" + std::string(key) + "' in a binding");
        Component* c = nullptr;
        try {
            if (!b["object"].is_string()) throw FieldError("expected a reference {\"object\": \"path\"}, got an object");
            Object* o = ctx.resolve_object(b["object"].str());
            if (!o) throw FieldError("expected a reference {\"object\": \"path\"}, got null");
            // Any component type may be a target, so the match test accepts everything; what it
            // can do is decided by its operations below.
            c = component_named(o, b["component"], ctx, [](Component*) { return true; });
        } catch (const FieldError& e) {
            throw FieldError(at + ": " + e.what());
        }
        if (!b["call"].is_string()) throw FieldError(at + ".call: expected an operation name");
        const OpInfo* op = c->type().op(b["call"].str());
        if (!op) {
            std::vector<std::string> ops;
            for (const OpInfo& o : c->type().ops) ops.push_back(o.name);
            throw FieldError(at + ".call: " + c->type().name + " has no operation '" + b["call"].get<std::string>() + "'" +
                             did_you_mean(b["call"].str(), ops));
        }
        Binding bd;
        bd.target = Ref<Component>(c);
        // The binding keeps a pointer into the type's list of operations, so that list must stay
        // in place for as long as bindings use it.
        bd.op = op;
        // Without "arg" both argument fields stay empty, which later makes the call take the
        // control's own value.
        if (b.contains("arg")) {
            if (!op_arg_fits(op->arg, b["arg"])) throw FieldError(at + ".arg: does not fit " + c->type().name + "." + op->name);
            // The JSON text is kept beside the parsed argument so that write can give back the
            // same value without converting an OpArg.
            bd.arg_text = b["arg"].dump();
            bd.arg = read_op_arg(op->arg, Json::parse(bd.arg_text));
        }
        out.push_back(std::move(bd));
    }
    v = std::move(out);
}

Json Codec<Bindings>::write(const Bindings& v) {
    Json a = Json::array();
    for (const auto& b : v) {
        Component* c = b.target.get();
        // A binding whose target is gone keeps its place in the array, with null for object and
        // component.
        Json e = {{"object", c ? Json(c->object().path()) : Json()},
                  {"component", c ? Json(c->type().name) : Json()},
                  {"call", b.op ? b.op->name : ""}};
        if (!b.arg_text.empty()) e["arg"] = Json::parse(b.arg_text);
        a.push_back(std::move(e));
    }
    return a;
}

namespace {
// The control's own value as an argument of `kind`: a toggle's state reads as 1 or 0 for a
// number, a slider's value as "not zero" for a bool.
std::optional<OpArg> passed_as(OpInfo::Arg kind, const OpArg& passed) {
    // An operation without an argument accepts whatever the control sends, so the value is handed
    // on untouched and the binding is not skipped.
    if (kind == OpInfo::Arg::None) return passed;
    const bool* on = std::get_if<bool>(&passed);
    const float* value = std::get_if<float>(&passed);
    switch (kind) {
        case OpInfo::Arg::Bool:
            if (on) return OpArg{*on};
            // A slider at 0.5 gives true, and one at 0 gives false.
            if (value) return OpArg{*value != 0};
            return std::nullopt;
        case OpInfo::Arg::Float:
            if (value) return OpArg{*value};
            if (on) return OpArg{*on ? 1.0f : 0.0f};
            return std::nullopt;
        // Int and String operations take nothing from the control; a binding to one of them needs
        // its own "arg" in the scene.
        default: return std::nullopt;
    }
}
}  // namespace

void invoke_bindings(const Bindings& bindings, const OpArg& passed) {
    for (const auto& b : bindings) {
        // Resolved anew for each binding, because an operation run earlier in this loop may have
        // removed a later target. Such a binding is skipped without a message.
        Component* c = b.target.get();
        if (!c || !b.op) continue;
        // An argument written in the scene wins over the control's value. A slider at 0.5 bound to
        // a Float operation with "arg": 2 therefore calls it with 2, and without "arg" with 0.5.
        const std::optional<OpArg> arg = b.arg ? b.arg : passed_as(b.op->arg, passed);
        // One unusable binding is logged and passed over, so the bindings after it still run.
        if (!arg) {
            c->world().services().log->fault(c->type().name + "." + b.op->name + ": binding has no usable argument; skipped");
            continue;
        }
        b.op->call(*c, *arg);
    }
}

}  // namespace kedai
