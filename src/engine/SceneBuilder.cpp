#include "engine/SceneBuilder.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <string_view>
#include <sstream>

#include "engine/Component.h"
#include "engine/World.h"

namespace kedai {

namespace {

std::string line_col(const std::string& text, std::size_t byte) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

void check_keys(const Json& node, std::initializer_list<std::string_view> allowed, const std::string& file,
                const std::string& path) {
    for (auto it = node.begin(); it != node.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) throw LoadError(file + ": " + path + ": unknown key '" + it.key() + "'");
}

}  // namespace

Json read_json_file(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(file + ": cannot open the file");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        if (auto p = what.find(": "); p != std::string::npos) what = what.substr(p + 2);
        throw LoadError(file + ": invalid JSON at " + line_col(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + what);
    }
}

SceneData SceneBuilder::parse_scene_file(const std::string& file, const Registry& registry) {
    return parse_scene(read_json_file(file), file, registry);
}

SceneData SceneBuilder::parse_scene(const Json& root, const std::string& file, const Registry& registry) {
    return parse_scene(Json(root), file, registry);
}

SceneData SceneBuilder::parse_scene(Json&& root, const std::string& file, const Registry&) {
    if (!root.is_object()) throw LoadError(file + ": $: a scene file is a JSON object");
    check_keys(root, {"name", "templates", "objects", "settings"}, file, "$");
    SceneData s;
    s.file = file;
    if (root.contains("name")) {
        if (!root["name"].is_string()) throw LoadError(file + ": $.name: expected a string, got " + json_kind(root["name"]));
        s.name = root["name"].get<std::string>();
    }
    if (root.contains("templates")) {
        Json& t = root["templates"];
        if (!t.is_object()) throw LoadError(file + ": $.templates: expected an object of templates by name");
        for (auto it = t.begin(); it != t.end(); ++it) {
            auto d = std::make_shared<TemplateData>();
            d->name = it.key();
            d->file = file;
            d->json_path = "$.templates." + it.key();
            d->node = std::move(it.value());
            if (!d->node.is_object()) throw LoadError(file + ": " + d->json_path + ": a template is an object");
            s.templates[it.key()] = std::move(d);
        }
    }
    if (root.contains("objects")) {
        if (!root["objects"].is_array()) throw LoadError(file + ": $.objects: expected an array of objects");
        s.objects = std::move(root["objects"]);
    }
    return s;
}

void SceneBuilder::fail(const std::string& path, const std::string& what) const {
    throw LoadError((file_.empty() ? std::string("clone") : file_) + ": " + path + ": " + what);
}

Object* SceneBuilder::create_tree(const Json& node, const std::string& path, Object* parent, bool hidden) {
    if (!node.is_object()) fail(path, "an object entry is a JSON object");
    check_keys(node, {"name", "tag", "active", "position", "rotation", "scale", "components", "children"},
               file_.empty() ? "clone" : file_, path);
    std::string name = "Object";
    if (node.contains("name")) {
        if (!node["name"].is_string()) fail(path + ".name", "expected a string, got " + json_kind(node["name"]));
        name = node["name"].get<std::string>();
    }
    Object& o = world_.create_object(name, parent, false);
    o.hidden_ = hidden;
    created_.push_back(&o);
    if (indexing_) names_[name].push_back(&o);
    auto vec3 = [&](const char* key, Vec3 def) {
        if (!node.contains(key)) return def;
        Vec3 v;
        try {
            read_floats<3>(&v.x, node[key]);
        } catch (const FieldError& e) {
            fail(path + "." + key, e.what());
        }
        return v;
    };
    if (node.contains("tag")) {
        if (!node["tag"].is_string()) fail(path + ".tag", "expected a string, got " + json_kind(node["tag"]));
        world_.set_tag(o, node["tag"].get<std::string>());
    }
    if (node.contains("active")) {
        if (!node["active"].is_boolean()) fail(path + ".active", "expected a bool, got " + json_kind(node["active"]));
        o.active_self_ = node["active"].get<bool>();
    }
    o.local_position_ = vec3("position", Vec3(0));
    o.local_rotation_ = quat_from_euler(vec3("rotation", Vec3(0)));
    o.local_scale_ = vec3("scale", Vec3(1));
    if (node.contains("components")) {
        const Json& cs = node["components"];
        if (!cs.is_array()) fail(path + ".components", "expected an array of components");
        for (std::size_t i = 0; i < cs.size(); ++i) {
            const Json& e = cs[i];
            const std::string cpath = path + ".components[" + std::to_string(i) + "]";
            if (!e.is_object()) fail(cpath, "a component entry is a JSON object");
            if (!e.contains("type") || !e["type"].is_string()) fail(cpath, "missing component \"type\"");
            const std::string type = e["type"].get<std::string>();
            const TypeInfo* info = world_.registry().find(type);
            if (!info) fail(cpath, "unknown component type '" + type + "'");
            auto c = info->make();
            c->type_ = info;
            if (e.contains("enabled")) {
                if (!e["enabled"].is_boolean()) fail(cpath + ".enabled", "expected a bool, got " + json_kind(e["enabled"]));
                c->enabled_ = e["enabled"].get<bool>();
            }
            Component* raw = world_.add_component(o, std::move(c));
            pending_.push_back({raw, &e, cpath + "(" + type + ")"});
        }
    }
    if (node.contains("children")) {
        const Json& ch = node["children"];
        if (!ch.is_array()) fail(path + ".children", "expected an array of objects");
        for (std::size_t i = 0; i < ch.size(); ++i)
            create_tree(ch[i], path + ".children[" + std::to_string(i) + "]", &o, hidden);
    }
    return &o;
}

void SceneBuilder::apply_fields() {
    for (auto& p : pending_) {
        const TypeInfo& info = p.component->type();
        for (auto it = p.entry->begin(); it != p.entry->end(); ++it) {
            if (it.key() == "type" || it.key() == "enabled") continue;
            const FieldInfo* f = info.field(it.key());
            if (!f) fail(p.path + "." + it.key(), "unknown field '" + it.key() + "' of " + info.name);
            try {
                f->set(*p.component, it.value(), *this);
            } catch (const FieldError& e) {
                std::string what = e.what();
                std::string sub;
                if (!what.empty() && (what[0] == '[' || what[0] == '.')) {
                    auto colon = what.find(": ");
                    sub = what.substr(0, colon);
                    what = colon == std::string::npos ? "" : what.substr(colon + 2);
                }
                fail(p.path + "." + it.key() + sub, what);
            }
        }
        for (const FieldInfo& f : info.fields)
            if (f.required && f.is_empty && f.is_empty(*p.component))
                fail(p.path, "missing required reference '" + f.name + "' of " + info.name);
    }
    pending_.clear();
}

void SceneBuilder::rollback() {
    // Nothing has run on these objects yet: free them without hooks, children with roots.
    for (Object* o : created_)
        if (o->parent_.empty() || std::find(created_.begin(), created_.end(), o->parent()) == created_.end()) {
            o->hidden_ = true;
            world_.destroy(*o);
        }
    world_.flush_destroys();
    created_.clear();
}

std::vector<Object*> SceneBuilder::build_scene(const SceneData& scene, bool hidden) {
    scene_ = &scene;
    indexing_ = true;
    std::vector<Object*> roots;
    try {
        for (std::size_t i = 0; i < scene.objects.size(); ++i)
            roots.push_back(create_tree(scene.objects[i], "$.objects[" + std::to_string(i) + "]", nullptr, hidden));
        indexing_ = false;
        apply_fields();
    } catch (...) {
        pending_.clear();
        rollback();
        throw;
    }
    return roots;
}

Object* SceneBuilder::build_template(const TemplateData& t, Object* parent, bool hidden) {
    if (file_.empty()) file_ = t.file;
    Object* root = nullptr;
    try {
        root = create_tree(t.node, t.json_path, parent, hidden);
        template_root_ = root;
        apply_fields();
    } catch (...) {
        pending_.clear();
        rollback();
        throw;
    }
    template_root_ = nullptr;
    return root;
}

namespace {
// Rewrites references that point inside `prefix` so they resolve inside the copy.
void relocate_refs(Json& j, const std::string& prefix, const std::string& root_name) {
    if (j.is_object()) {
        if (auto it = j.find("object"); it != j.end() && it->is_string()) {
            const std::string p = it->get<std::string>();
            if (p == prefix) *it = root_name;
            else if (p.rfind(prefix + "/", 0) == 0) *it = root_name + p.substr(prefix.size());
        }
        for (auto& [k, v] : j.items()) relocate_refs(v, prefix, root_name);
    } else if (j.is_array()) {
        for (auto& v : j) relocate_refs(v, prefix, root_name);
    }
}

Json serialize_tree(const Object& o) {
    Json n = Json::object();
    n["name"] = o.name();
    n["tag"] = o.tag();
    n["active"] = o.active_self();
    const Vec3 p = o.local_position(), s = o.local_scale(), r = euler_from_quat(o.local_rotation());
    n["position"] = {p.x, p.y, p.z};
    n["rotation"] = {r.x, r.y, r.z};
    n["scale"] = {s.x, s.y, s.z};
    Json comps = Json::array();
    for (auto& c : o.components()) {
        if (c->destroyed()) continue;
        Json e = Json::object();
        e["type"] = c->type().name;
        e["enabled"] = c->enabled();
        for (const FieldInfo& f : c->type().fields) {
            Json v = f.get(*c);
            if (f.reference && v.is_null()) continue;
            e[f.name] = std::move(v);
        }
        comps.push_back(std::move(e));
    }
    n["components"] = std::move(comps);
    Json ch = Json::array();
    for (auto h : o.children())
        if (Object* c = o.resolve(h)) ch.push_back(serialize_tree(*c));
    n["children"] = std::move(ch);
    return n;
}
}  // namespace

Object* SceneBuilder::clone_object(Object& src, Object* parent) {
    TemplateData t;
    t.name = src.name();
    t.json_path = "$";
    t.node = serialize_tree(src);
    relocate_refs(t.node, src.path(), src.name());
    Object* root = build_template(t, parent, false);
    root->set_name(src.name() + "(Clone)");
    return root;
}

std::vector<Object*> SceneBuilder::build_scene_checked(const SceneData& scene) {
    std::vector<Object*> roots = build_scene(scene);
    try {
        for (auto& [name, t] : scene.templates) {
            SceneBuilder tb(world_, scene.file);
            tb.scene_ = &scene;
            tb.names_ = names_;
            Object* r = tb.build_template(*t, nullptr, true);
            world_.destroy(*r);
        }
        world_.flush_destroys();
    } catch (...) {
        rollback();
        throw;
    }
    return roots;
}

void SceneBuilder::validate(World& world, const SceneData& scene) {
    SceneBuilder b(world, scene.file);
    std::vector<Object*> roots = b.build_scene(scene, true);
    for (auto& [name, t] : scene.templates) {
        SceneBuilder tb(world, scene.file);
        tb.scene_ = &scene;
        tb.names_ = b.names_;
        Object* r = tb.build_template(*t, nullptr, true);
        world.destroy(*r);
    }
    for (Object* r : roots) world.destroy(*r);
    world.flush_destroys();
}

Object* SceneBuilder::resolve_object(std::string_view path) {
    if (path.empty()) throw FieldError("empty object path");
    if (template_root_) {
        const auto slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        if (first == template_root_->name()) {
            if (slash == std::string_view::npos) return template_root_;
            if (Object* o = template_root_->find_descendant(path.substr(slash + 1))) return o;
        }
        if (Object* o = template_root_->find_descendant(path)) return o;
    }
    if (scene_ || !names_.empty()) {
        const auto slash = path.find('/');
        const std::string first(path.substr(0, slash));
        auto it = names_.find(first);
        if (slash == std::string_view::npos) {
            if (it == names_.end() || it->second.empty()) throw FieldError("no object named '" + first + "'");
            if (it->second.size() > 1)
                throw FieldError("object name '" + first + "' is not unique (" + std::to_string(it->second.size()) +
                                 " objects); use a path");
            return it->second.front();
        }
        if (it != names_.end())
            for (Object* o : it->second)
                if (!o->parent())
                    if (Object* d = o->find_descendant(path.substr(slash + 1))) return d;
        throw FieldError("no object at path '" + std::string(path) + "'");
    }
    if (Object* o = world_.find(path)) return o;
    throw FieldError("no object at path '" + std::string(path) + "'");
}

std::shared_ptr<const TemplateData> SceneBuilder::resolve_template(std::string_view name) {
    if (scene_) {
        auto it = scene_->templates.find(std::string(name));
        if (it != scene_->templates.end()) return it->second;
    }
    if (auto t = world_.find_template(name)) return t;
    throw FieldError("no template named '" + std::string(name) + "'");
}

}  // namespace kedai
