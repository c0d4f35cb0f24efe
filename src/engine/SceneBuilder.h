#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/JsonReader.h"
#include "engine/Registry.h"

namespace kedai {

class DocumentCache;

// Objects nest at most this deep in a scene or template (the JSON bound holds as well).
inline constexpr int kMaxObjectDepth = 100;

struct TemplateData {
    std::string name;
    std::string file;
    std::string json_path;
    std::shared_ptr<const void> owner;  // keeps the parsed tree that node points into
    JsonView node;
};

struct SceneData {
    std::string file;
    std::string name;
    std::unordered_map<std::string, std::shared_ptr<const TemplateData>> templates;
    std::shared_ptr<const JsonDocument> doc;
    JsonView objects;  // an array, or nothing
};

// The whole file as an nlohmann value (settings, scripts); throws LoadError with line and column.
Json read_json_file(const std::string& file);

// Builds object trees from scene-file JSON in two passes (objects, then fields and
// references), so a reference may point at any object of the scene or template.
class SceneBuilder : public LoadContext {
public:
    SceneBuilder(World& world, std::string file) : world_(world), file_(std::move(file)) {}
    SceneBuilder(const SceneBuilder&) = delete;  // a template's builder points at the names of its scene's
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    static SceneData parse_scene_file(const std::string& file, const Registry& registry);
    static SceneData parse_scene(std::shared_ptr<const JsonDocument> doc, const std::string& file, const Registry& registry);

    // Roots come back not yet activated. With hidden, nothing runs and the caller frees them.
    std::vector<Object*> build_scene(const SceneData& scene, bool hidden = false);
    Object* build_template(const TemplateData& t, Object* parent, bool hidden = false);
    Object* clone_object(Object& src, Object* parent);
    // The two checks below, given a cache that holds one as passed for the same document from
    // the same World marks, do not build it again: the World is given the marks that check
    // left (the slots it used, now free, in its order; the creation numbers it took), so
    // whatever is made afterwards gets the slots and numbers it gets after a check that ran.
    //
    // Builds every template and the scene hidden, then frees them: a full check of the file.
    static void validate(World& world, const SceneData& scene, DocumentCache* cache = nullptr);
    // build_scene plus a hidden build of every template: the same full check, with the scene
    // built once. On an error nothing of it remains.
    std::vector<Object*> build_scene_checked(const SceneData& scene, DocumentCache* cache = nullptr);

    Object* resolve_object(std::string_view path) override;
    std::shared_ptr<const TemplateData> resolve_template(std::string_view name) override;
    World& world() override { return world_; }

private:
    // Where an object entry sits in its file, for messages: made into text only for one. A root's
    // path is its template's (base) or "$.objects[index]"; a child's is its parent's with
    // ".children[index]"; either is followed by " (name)" unless it already ends with the name.
    struct EntryPath {
        std::size_t parent;       // kNoParent for a root
        std::size_t index;        // in $.objects or in the parent's children
        const std::string* base;  // a template root's path; null for a scene root or a child
        JsonView name;
    };
    static constexpr std::size_t kNoParent = SIZE_MAX;
    // A component whose fields are set once every object is there; its JSON path for messages
    // is made only for one (the object's entry, at object_path in object_paths_, and its index).
    struct PendingFields {
        Component* component;
        JsonView entry;
        std::size_t object_path, index;
    };
    std::string path_of(const PendingFields& p) const;
    std::string object_path(std::size_t at) const;
    Object* create_tree(JsonView node, EntryPath at, Object* parent, bool hidden, int depth = 1);
    void apply_fields();
    void rollback();
    [[noreturn]] void fail(const std::string& path, const std::string& what) const;
    static void check_once(World& world, DocumentCache* cache, const SceneData& scene, int kind,
                           const std::function<void()>& check);

    // The scene's objects by name, for references: made from the scene's objects on the first
    // lookup, so a scene that names no object by path pays nothing for it.
    struct Named {
        Object* first = nullptr;
        std::vector<Object*> more;  // further objects of the name, in creation order
        std::size_t count() const { return first ? 1 + more.size() : 0; }
    };
    using Names = std::unordered_map<std::string_view, Named>;
    const Names& scene_names();

    World& world_;
    std::string file_;
    const SceneData* scene_ = nullptr;
    Object* template_root_ = nullptr;
    std::vector<Object*> created_;
    std::vector<PendingFields> pending_;
    std::vector<EntryPath> object_paths_;  // of the objects made since the last apply_fields
    Names names_;                          // made by scene_names() from the first `scene_objects_` of created_
    std::size_t scene_objects_ = 0;
    bool names_made_ = false;
    SceneBuilder* names_of_ = this;  // a template's builder reads its scene's builder's names
};

}  // namespace kedai
