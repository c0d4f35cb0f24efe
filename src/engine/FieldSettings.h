#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace kedai {

class JsonDocument;

// A scene field's value set over the scene file's own, as if the file said it: the object by
// its path of names from the scene's root ("Stall" or "Canvas/Toko"), the first component of
// that type on it, the field by its registered name, the value as JSON text.
struct FieldSetting {
    std::string object, component, field, value_json;
};

// Sets every setting whose object and component the scene holds; *applied (when given) gets
// one count per setting. A value that is not JSON throws LoadError naming the setting.
void apply_field_settings(nlohmann::json& scene, const std::vector<FieldSetting>& settings, std::vector<int>* applied = nullptr);

// The document with the settings applied (the same document when there are none).
std::shared_ptr<const JsonDocument> with_field_settings(std::shared_ptr<const JsonDocument> doc,
                                                        const std::vector<FieldSetting>& settings, const std::string& file);

}  // namespace kedai
