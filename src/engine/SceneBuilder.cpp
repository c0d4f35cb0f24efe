/*
 * Turns JSON scenes and templates into live objects in a World, and clones objects by writing them
 * to JSON and building that again. Building takes two passes: create_tree makes the objects and
 * components and queues their entries, then apply_fields sets the fields, so a reference may point
 * at an object that comes later in the document. Errors carry a path into the document, worked out
 * only when one is thrown. A failed build rolls back what it created. Checks build everything
 * hidden and destroy it again, and with a cache a check that already passed from the same world
 * state is replaced by its recorded effect.
 */
#include "engine/SceneBuilder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string_view>

#include "core/NearestName.h"
#include "engine/Component.h"
#include "engine/DocumentCache.h"
#include "engine/World.h"

namespace kedai {

namespace {

[[noreturn]] void unknown_key(const std::string& file, const std::string& path, std::string_view key,
                              const std::vector<std::string>& known) {
    // The message ends with a hint picked from the known names, so callers pass the full list that
    // is valid at that place.
    throw LoadError(file + ": " + path + ": unknown key '" + std::string(key) + "'" + did_you_mean(key, known));
}

// These lists feed only the hints. The loops in parse_scene and create_tree compare keys
// themselves, so a new key has to be added in both places.
const std::vector<std::string> kSceneKeys = {"name", "templates", "objects", "settings"};
const std::vector<std::string> kObjectKeys = {"name", "tag", "active", "position", "rotation", "scale", "components", "children"};

// A key against a literal with the literal's length known, so the comparison is a few loads.
template <std::size_t N> bool key_is(std::string_view key, const char (&literal)[N]) {
    // N counts the literal's terminating zero, so "tag" has N of 4 and compares 3 bytes. Testing
    // the size first keeps memcmp from reading past the end of the key.
    return key.size() == N - 1 && std::memcmp(key.data(), literal, N - 1) == 0;
}

std::vector<std::string> field_names(const TypeInfo& info) {
    // These two keys are valid in a component entry though they are not fields of the type, so the
    // hint must know them too.
    std::vector<std::string> out = {"type", "enabled"};
    for (const FieldInfo& f : info.fields) out.push_back(f.name);
    return out;
}

}  // namespace

Json read_json_file(const std::string& file) { return to_nlohmann(read_json_document(file)->root()); }

SceneData SceneBuilder::parse_scene_file(const std::string& file, const Registry& registry) {
    return parse_scene(read_json_document(file), file, registry);
}

// Checks the outer shape only and keeps views into the document; the object entries themselves are
// looked at when they are built. Templates are stored by name, so a repeated name keeps the last
// one.
SceneData SceneBuilder::parse_scene(std::shared_ptr<const JsonDocument> doc, const std::string& file, const Registry&) {
    const JsonView root = doc->root();
    if (!root.is_object()) throw LoadError(file + ": $: a scene file is a JSON object");
    SceneData s;
    s.file = file;
    for (auto [key, value] : root.members()) {
        if (key == "name") {
            if (!value.is_string()) throw LoadError(file + ": $.name: expected a string, got " + json_kind(value));
            if (has_control_char(value.str())) throw LoadError(file + ": $.name: a scene name has no control characters");
            s.name = value.get<std::string>();
        } else if (key == "templates") {
            if (!value.is_object()) throw LoadError(file + ": $.templates: expected an object of templates by name");
            for (auto [tname, tnode] : value.members()) {
                auto d = std::make_shared<TemplateData>();
                d->name = std::string(tname);
                d->file = file;
                d->json_path = "$.templates." + d->name;
                // The view in node points into the document, so each template shares ownership and
                // stays usable after the SceneData is gone.
                d->owner = doc;
                d->node = tnode;
                if (!tnode.is_object()) throw LoadError(file + ": " + d->json_path + ": a template is an object");
                if (has_control_char(tname))
                    throw LoadError(file + ": " + d->json_path + ": a template name has no control characters");
                s.templates[d->name] = std::move(d);
            }
        } else if (key == "objects") {
            if (!value.is_array()) throw LoadError(file + ": $.objects: expected an array of objects");
            s.objects = value;
        } else if (key != "settings") {
            unknown_key(file, "$", key, kSceneKeys);
        }
    }
    // Moved only here, at the end, because the loop above still reads views into the document and
    // copies the pointer into each template.
    s.doc = std::move(doc);
    return s;
}

void SceneBuilder::fail(const std::string& path, const std::string& what) const {
    throw LoadError((file_.empty() ? std::string("clone") : file_) + ": " + path + ": " + what);
}

// Recursion is bounded by kMaxObjectDepth, checked before going a level deeper.
std::string SceneBuilder::object_path(std::size_t at) const {
    // The path is put together from the chain of parent indices. A child "Wheel" at index 0 of
    // "Car", itself entry 3 of the scene, gives "$.objects[3] (Car).children[0] (Wheel)".
    const EntryPath& e = object_paths_[at];
    std::string path = e.parent != kNoParent ? object_path(e.parent) + ".children[" + std::to_string(e.index) + "]"
                       : e.base              ? *e.base
                                             : "$.objects[" + std::to_string(e.index) + "]";
    if (!e.name.exists() || !e.name.is_string()) return path;
    // Paths below name the object, so a message points at it without counting entries.
    const std::string_view name = e.name.str();
    // The size test comes first so that the index of the character before the name cannot fall
    // below zero.
    const bool says_name = path.size() > name.size() && path.ends_with(name) &&
                           path[path.size() - name.size() - 1] == '.';  // "$.templates.T" of "T"
    return says_name ? path : path + " (" + std::string(name) + ")";
}

// Builds one entry and then its children, so created_ and pending_ end up in document order with a
// parent ahead of its descendants. Field values are not applied here; the caller must run
// apply_fields once the whole tree stands.
Object* SceneBuilder::create_tree(JsonView node, EntryPath at, Object* parent, bool hidden, int depth) {
    if (!node.is_object()) {
        object_paths_.push_back(at);
        fail(object_path(object_paths_.size() - 1), "an object entry is a JSON object");
    }
    JsonView name_j, tag_j, active_j, position_j, rotation_j, scale_j, components_j, children_j;
    std::string_view unknown;
    // A single pass sorts the values by key, so the steps below run in a fixed order whatever
    // order the document uses. Of a repeated key the last value counts.
    for (auto [key, value] : node.members()) {
        if (key_is(key, "name")) name_j = value;
        else if (key_is(key, "tag")) tag_j = value;
        else if (key_is(key, "active")) active_j = value;
        else if (key_is(key, "position")) position_j = value;
        else if (key_is(key, "rotation")) rotation_j = value;
        else if (key_is(key, "scale")) scale_j = value;
        else if (key_is(key, "components")) components_j = value;
        else if (key_is(key, "children")) children_j = value;
        else if (unknown.empty()) unknown = key;
    }
    // Kept as an index, not a reference, because the children push more entries and the vector may
    // move its storage.
    const std::size_t named_at = object_paths_.size();
    object_paths_.push_back(at);
    // A lambda, so the path string is built only when an error needs it.
    const auto named = [&] { return object_path(named_at); };
    std::string name = "Object";
    if (name_j.exists()) {
        // The entry's own path here: its name is not yet trusted.
        if (!name_j.is_string()) fail(named() + ".name", "expected a string, got " + json_kind(name_j));
        if (has_control_char(name_j.str())) fail(named() + ".name", "an object name has no control characters");
        name = name_j.get<std::string>();
        object_paths_[named_at].name = name_j;
    }
    // Held back until the name has been read, so the message can name the object that has the
    // unknown key.
    if (!unknown.empty()) unknown_key(file_.empty() ? "clone" : file_, named(), unknown, kObjectKeys);
    Object& o = world_.create_object(std::move(name), parent, false);
    o.hidden_ = hidden;
    // Recorded before any further check can throw, so that rollback finds this object too.
    created_.push_back(&o);
    auto vec3 = [&](JsonView j, const char* key, Vec3 def) {
        if (!j.exists()) return def;
        Vec3 v;
        try {
            read_floats<3>(&v.x, j);
        } catch (const FieldError& e) {
            // A FieldError knows nothing of where the value stood, so it is rethrown here with the
            // object's path and the key.
            fail(named() + "." + key, e.what());
        }
        return v;
    };
    if (tag_j.exists()) {
        if (!tag_j.is_string()) fail(named() + ".tag", "expected a string, got " + json_kind(tag_j));
        world_.set_tag(o, tag_j.get<std::string>());
    }
    if (active_j.exists()) {
        if (!active_j.is_boolean()) fail(named() + ".active", "expected a bool, got " + json_kind(active_j));
        o.active_self_ = active_j.get_bool();
    }
    o.local_position_ = vec3(position_j, "position", Vec3(0));
    // The document holds Euler angles and the object a quaternion; serialize_tree converts back
    // the other way for clones.
    o.local_rotation_ = quat_from_euler(vec3(rotation_j, "rotation", Vec3(0)));
    o.local_scale_ = vec3(scale_j, "scale", Vec3(1));
    if (components_j.exists()) {
        if (!components_j.is_array()) fail(named() + ".components", "expected an array of components");
        for (std::size_t i = 0; i < components_j.size(); ++i) {
            const JsonView e = components_j[i];
            auto cpath = [&] { return named() + ".components[" + std::to_string(i) + "]"; };
            if (!e.is_object()) fail(cpath(), "a component entry is a JSON object");
            JsonView type_j, enabled_j;  // the first of each, as a lookup by key finds
            for (auto [key, value] : e.members()) {
                if (!type_j.exists() && key_is(key, "type")) type_j = value;
                else if (!enabled_j.exists() && key_is(key, "enabled")) enabled_j = value;
            }
            if (!type_j.is_string()) fail(cpath(), "missing component \"type\"");
            const TypeInfo* info = world_.registry().find(type_j.str());
            if (!info)
                fail(cpath(), "unknown component type '" + type_j.get<std::string>() + "'" +
                                  did_you_mean(type_j.str(), world_.registry().names()));
            ComponentPtr c = world_.pools_.make(*info);
            // The type and the enabled flag are set before attach, so the component already has
            // both when it joins the object.
            c->state()->type_ = info;
            if (enabled_j.exists()) {
                if (!enabled_j.is_boolean()) fail(cpath() + ".enabled", "expected a bool, got " + json_kind(enabled_j));
                c->state()->enabled_ = enabled_j.get_bool();
            }
            Component* raw = world_.attach(o, std::move(c));
            // The fields wait in the queue with the object's path index and the component's
            // position, from which path_of can name the entry later.
            pending_.push_back({raw, e, named_at, i});
        }
    }
    if (children_j.exists()) {
        if (!children_j.is_array()) fail(named() + ".children", "expected an array of objects");
        // An empty children array passes even at the depth limit, since it leads no deeper.
        if (children_j.size() > 0 && depth >= kMaxObjectDepth)
            fail(named() + ".children", "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        for (std::size_t i = 0; i < children_j.size(); ++i)
            create_tree(children_j[i], EntryPath{named_at, i, nullptr, {}}, &o, hidden, depth + 1);
    }
    return &o;
}

std::string SceneBuilder::path_of(const PendingFields& p) const {
    return object_path(p.object_path) + ".components[" + std::to_string(p.index) + "] (" + p.component->type().name + ")";
}

// Runs after all objects of the build exist, so setters can look up any of them through the
// builder. An error leaves the queue as it is, and the build method that called this clears it
// before rolling back.
void SceneBuilder::apply_fields() {
    for (auto& p : pending_) {
        const TypeInfo& info = p.component->type();
        for (auto [key, value] : p.entry.members()) {
            if (key_is(key, "type") || key_is(key, "enabled")) continue;
            const FieldInfo* f = info.field(key);
            if (!f)
                fail(path_of(p) + "." + std::string(key),
                     "unknown field '" + std::string(key) + "' of " + info.name + did_you_mean(key, field_names(info)));
            try {
                f->set(*p.component, value, *this);
            } catch (const FieldError& e) {
                std::string what = e.what();
                std::string sub;
                // A message that starts with '[' or '.' begins with a path inside the value. For a
                // field "points", "[2]: expected a number" is split so that the path ends in
                // ".points[2]" and the text is "expected a number".
                if (!what.empty() && (what[0] == '[' || what[0] == '.')) {
                    auto colon = what.find(": ");
                    sub = what.substr(0, colon);
                    what = colon == std::string::npos ? "" : what.substr(colon + 2);
                }
                fail(path_of(p) + "." + std::string(key) + sub, what);
            }
        }
        // Checked after all keys are set, so a required reference is caught both when its key is
        // left out and when its value leaves it empty.
        for (const FieldInfo& f : info.fields)
            if (f.required && f.is_empty && f.is_empty(*p.component))
                fail(path_of(p), "missing required reference '" + f.name + "' of " + info.name);
    }
    pending_.clear();
    object_paths_.clear();
}

// Destroys only the tops of what was built: objects with no parent, or with a parent this builder
// did not create. A template that fails under an existing parent thus loses its own root, while
// the parent stays.
void SceneBuilder::rollback() {
    // Nothing has run on these objects yet: free them without hooks, children with roots.
    for (Object* o : created_)
        if (o->parent_.empty() || std::find(created_.begin(), created_.end(), o->parent()) == created_.end()) {
            o->hidden_ = true;
            world_.destroy(*o);
        }
    world_.flush_destroys();
    // The pointers are stale once the destroys are flushed, so none may be kept.
    created_.clear();
}

std::vector<Object*> SceneBuilder::build_scene(const SceneData& scene, bool hidden) {
    scene_ = &scene;
    std::vector<Object*> roots;
    roots.reserve(scene.objects.size());
    try {
        for (std::size_t i = 0; i < scene.objects.size(); ++i)
            roots.push_back(create_tree(scene.objects[i], EntryPath{kNoParent, i, nullptr, {}}, nullptr, hidden));
        // Marks how many objects come from the scene entries; scene_names indexes just these.
        scene_objects_ = created_.size();
        apply_fields();
    } catch (...) {
        pending_.clear();
        object_paths_.clear();
        rollback();
        throw;
    }
    return roots;
}

Object* SceneBuilder::build_template(const TemplateData& t, Object* parent, bool hidden) {
    // A clone's data has no file, so file_ stays empty and errors say "clone" instead.
    if (file_.empty()) file_ = t.file;
    Object* root = nullptr;
    try {
        root = create_tree(t.node, EntryPath{kNoParent, 0, &t.json_path, {}}, parent, hidden);
        // Set between the two passes, so references resolve inside the new tree first, and cleared
        // again once the fields are in.
        template_root_ = root;
        apply_fields();
    } catch (...) {
        pending_.clear();
        object_paths_.clear();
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
            // With prefix "World/Tank" and root name "Tank", "World/Tank/Gun" becomes "Tank/Gun".
            // "World/Tank2" is left alone, because what follows the prefix must be a slash.
            const std::string p = it->get<std::string>();
            if (p == prefix) *it = root_name;
            else if (p.rfind(prefix + "/", 0) == 0) *it = root_name + p.substr(prefix.size());
        }
        for (auto& [k, v] : j.items()) relocate_refs(v, prefix, root_name);
    } else if (j.is_array()) {
        for (auto& v : j) relocate_refs(v, prefix, root_name);
    }
}

// Writes the same keys that create_tree reads, so a new object property has to be added to both or
// clones will lose it.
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
            // A null reference is left out, so the copy's field stays as the component was made
            // with it.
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
    Json tree = serialize_tree(src);
    relocate_refs(tree, src.path(), src.name());
    auto doc = std::make_shared<rapidjson::Document>();
    from_nlohmann(tree, *doc, doc->GetAllocator());
    t.node = JsonView(doc.get());
    t.owner = std::move(doc);
    Object* root = build_template(t, parent, false);
    // Renamed only after the build, because the relocated references begin with the source's own
    // name and are matched against the root.
    root->set_name(src.name() + "(Clone)");
    return root;
}

namespace {
enum CheckKind { kTemplatesCheck, kSceneCheck };
}  // namespace

void SceneBuilder::check_once(World& world, DocumentCache* cache, const SceneData& scene, int kind,
                              const std::function<void()>& check) {
    // Without a cache, or without a document to know the scene by, the check simply runs each
    // time.
    if (!cache || !scene.doc) return check();
    // The marks hold the slot generations, the free list and the next serial. A kept result is
    // used only if all three match, and restoring its "after" marks leaves the world's numbering
    // as if the check had run.
    WorldMarks before{world.generations_, world.free_slots_, world.next_serial_};
    if (const PassedCheck* kept = cache->passed_check(*scene.doc, kind); kept && kept->before == before) {
        // Only fresh slots are added by a check; those it took from the free list are free again.
        world.slots_.resize(kept->after.generations.size());
        world.generations_ = kept->after.generations;
        world.free_slots_ = kept->after.free_slots;
        world.next_serial_ = kept->after.serial;
        cache->count_skipped_check();
        return;
    }
    check();  // a failed check throws: nothing is kept of it
    cache->keep_passed_check(
        scene.doc, kind, PassedCheck{std::move(before), WorldMarks{world.generations_, world.free_slots_, world.next_serial_}});
}

// Builds the scene for real, then tries out each template hidden and destroys it, so a broken
// template fails at load and not when it is first used. Such a failure takes the built scene back
// out as well.
std::vector<Object*> SceneBuilder::build_scene_checked(const SceneData& scene, DocumentCache* cache) {
    std::vector<Object*> roots = build_scene(scene);
    try {
        check_once(world_, cache, scene, kTemplatesCheck, [&] {
            for (auto& [name, t] : scene.templates) {
                SceneBuilder tb(world_, scene.file);
                tb.scene_ = &scene;
                // The template's references may name scene objects, so its builder borrows the
                // name table of the one that built the scene.
                tb.names_of_ = this;
                Object* r = tb.build_template(*t, nullptr, true);
                world_.destroy(*r);
            }
            // Flushed inside the check, so the marks taken after it already count these slots as
            // free.
            world_.flush_destroys();
        });
    } catch (...) {
        rollback();
        throw;
    }
    return roots;
}

void SceneBuilder::validate(World& world, const SceneData& scene, DocumentCache* cache) {
    check_once(world, cache, scene, kSceneCheck, [&] {
        SceneBuilder b(world, scene.file);
        std::vector<Object*> roots = b.build_scene(scene, true);
        for (auto& [name, t] : scene.templates) {
            SceneBuilder tb(world, scene.file);
            tb.scene_ = &scene;
            tb.names_of_ = &b;
            Object* r = tb.build_template(*t, nullptr, true);
            world.destroy(*r);
        }
        // The scene's objects go last, since the templates above resolve names against them.
        for (Object* r : roots) world.destroy(*r);
        world.flush_destroys();
    });
}

// Looks in the template being built first, then in the scene, and in the world only if there is no
// scene. A path in a template may start with the root's name or just below it: under root "Tank",
// both "Tank/Gun" and "Gun" find the gun.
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
    if (scene_) {
        const Names& names = scene_names();
        const auto slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        auto it = names.find(first);
        if (slash == std::string_view::npos) {
            if (it == names.end()) {
                std::vector<std::string> known;
                for (const auto& [n, objects] : names) known.emplace_back(n);
                std::sort(known.begin(), known.end());  // the same hint whatever the map's order
                throw FieldError("no object named '" + std::string(first) + "'" + did_you_mean(first, known));
            }
            // A bare name may belong to an object at any depth, so it must be unique among all the
            // scene's objects.
            if (it->second.count() > 1)
                throw FieldError("object name '" + std::string(first) + "' is not unique (" + std::to_string(it->second.count()) +
                                 " objects); use a path");
            return it->second.first;
        }
        if (it != names.end()) {
            const std::string_view rest = path.substr(slash + 1);
            // The first part of a path has to be a root object; namesakes deeper down are passed
            // over. Where several roots share the name, the first with a match below it wins.
            auto below = [&](Object* o) { return o->parent() ? nullptr : o->find_descendant(rest); };
            if (Object* d = below(it->second.first)) return d;
            for (Object* o : it->second.more)
                if (Object* d = below(o)) return d;
        }
        throw FieldError("no object at path '" + std::string(path) + "'");
    }
    if (Object* o = world_.find(path)) return o;
    throw FieldError("no object at path '" + std::string(path) + "'");
}

// Made on the first lookup and then kept, so a scene without name references never pays for it. It
// lives in the builder that names_of_ points to, which must still be alive along with its objects.
const SceneBuilder::Names& SceneBuilder::scene_names() {
    SceneBuilder& b = *names_of_;
    if (!b.names_made_) {
        b.names_made_ = true;
        b.names_.reserve(b.scene_objects_);
        for (std::size_t i = 0; i < b.scene_objects_; ++i) {
            Object* o = b.created_[i];
            Named& n = b.names_[o->name()];
            if (!n.first) n.first = o;
            else n.more.push_back(o);
        }
    }
    return b.names_;
}

// The scene's own templates come first, so one of them hides a world template of the same name.
std::shared_ptr<const TemplateData> SceneBuilder::resolve_template(std::string_view name) {
    if (scene_) {
        auto it = scene_->templates.find(std::string(name));
        if (it != scene_->templates.end()) return it->second;
    }
    if (auto t = world_.find_template(name)) return t;
    throw FieldError("no template named '" + std::string(name) + "'");
}

}  // namespace kedai
