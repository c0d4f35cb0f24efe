/*
 * Overrides values in a scene's JSON before the scene is built. Each setting's component is found
 * by walking the object names down the tree, and the parsed value is written into it. The document
 * form copies the parsed scene into an editable tree, applies the settings there and parses the
 * result again, so later stages see one ordinary document.
 */
#include "engine/FieldSettings.h"

#include <nlohmann/json.hpp>

#include "engine/JsonReader.h"
#include "engine/SceneBuilder.h"

namespace kedai {

namespace {

nlohmann::json* find_component(nlohmann::json& scene, const FieldSetting& s) {
    nlohmann::json* level = scene.is_object() && scene.contains("objects") ? &scene["objects"] : nullptr;
    nlohmann::json* object = nullptr;
    std::size_t from = 0;
    while (level && level->is_array()) {
        // For "Canvas/Toko" the first pass looks for "Canvas" among the root objects and the
        // second for "Toko" among its children. Of siblings with the same name the first wins.
        const std::size_t slash = s.object.find('/', from);
        const std::string name = s.object.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        object = nullptr;
        for (auto& o : *level)
            if (o.is_object() && o.contains("name") && o["name"] == name) {
                object = &o;
                break;
            }
        if (!object) return nullptr;
        if (slash == std::string::npos) break;
        from = slash + 1;
        level = object->contains("children") ? &(*object)["children"] : nullptr;
        if (!level) return nullptr;
    }
    if (!object || !object->contains("components") || !(*object)["components"].is_array()) return nullptr;
    for (auto& c : (*object)["components"])
        if (c.is_object() && c.contains("type") && c["type"] == s.component) return &c;
    return nullptr;
}

}  // namespace

void apply_field_settings(nlohmann::json& scene, const std::vector<FieldSetting>& settings, std::vector<int>* applied) {
    if (applied) applied->assign(settings.size(), 0);
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const FieldSetting& s = settings[i];
        // Parsed with exceptions off: bad text comes back discarded, so the error can name the
        // setting it belongs to.
        nlohmann::json value = nlohmann::json::parse(s.value_json, nullptr, false);
        if (value.is_discarded())
            throw LoadError(s.object + "/" + s.component + "." + s.field + ": the value '" + s.value_json + "' is not JSON");
        // A setting that matches no component is passed over without an error; its count stays 0,
        // which is how a caller can tell.
        if (nlohmann::json* c = find_component(scene, s)) {
            (*c)[s.field] = std::move(value);
            if (applied) ++(*applied)[i];
        }
    }
}

std::shared_ptr<const JsonDocument> with_field_settings(std::shared_ptr<const JsonDocument> doc,
                                                        const std::vector<FieldSetting>& settings, const std::string& file) {
    if (settings.empty()) return doc;
    nlohmann::json scene = to_nlohmann(doc->root());
    apply_field_settings(scene, settings);
    return parse_json_text(scene.dump(), file);
}

}  // namespace kedai
