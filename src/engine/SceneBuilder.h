#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/JsonReader.h"
#include "engine/Registry.h"

namespace kedai {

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
    // Builds every template and the scene hidden, then frees them: a full check of the file.
    static void validate(World& world, const SceneData& scene);
    // build_scene plus a hidden build of every template: the same full check, with the scene
    // built once. On an error nothing of it remains.
    std::vector<Object*> build_scene_checked(const SceneData& scene);

    Object* resolve_object(std::string_view path) override;
    std::shared_ptr<const TemplateData> resolve_template(std::string_view name) override;
    World& world() override { return world_; }

private:
    // A component whose fields are set once every object is there; its JSON path for messages
    // is made only for one (the object's path, at object_path in object_paths_, and its index).
    struct PendingFields {
        Component* component;
        JsonView entry;
        std::size_t object_path, index;
    };
    std::string path_of(const PendingFields& p) const;
    Object* create_tree(JsonView node, const std::string& path, Object* parent, bool hidden, int depth = 1);
    void apply_fields();
    void rollback();
    [[noreturn]] void fail(const std::string& path, const std::string& what) const;

    World& world_;
    std::string file_;
    const SceneData* scene_ = nullptr;
    Object* template_root_ = nullptr;
    std::vector<Object*> created_;
    std::vector<PendingFields> pending_;
    std::vector<std::string> object_paths_;  // of the objects made since the last apply_fields
    using Names = std::unordered_map<std::string, std::vector<Object*>>;
    Names names_;                         // the scene's objects by name, made by build_scene
    const Names* scene_names_ = &names_;  // a template's builder reads its scene's, unchanged
    bool indexing_ = false;
};

}  // namespace kedai
