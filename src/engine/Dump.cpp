#include "engine/Dump.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/Component.h"
#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {


nlohmann::json dump_records(Game& game) {
    nlohmann::json recs = nlohmann::json::object();
    for (const auto& r : game.context().records()) recs[r.key] = r.dump(game);
    return recs;
}

bool set_record_field(Game& game, const std::string& record, const std::string& field, const nlohmann::json& value,
                      std::string* error) {
    std::string e = "no record '" + record + "'";
    for (const auto& r : game.context().records())
        if (r.key == record) e = r.set(game, field, value);
    if (e.empty() == false && e == "no field") e = "no field '" + field + "' in " + record;
    if (error) *error = e;
    return e.empty();
}

nlohmann::json dump_game(Game& game) {
    nlohmann::json d;
    d["frame"] = game.time().frame_count();
    d["time"] = game.time().time();
    d["scene"] = game.world().scene_name();
    d["records"] = dump_records(game);
    nlohmann::json prefs = nlohmann::json::object();
    game.prefs().for_each([&](const std::string& k, const PrefValue& v) {
        std::visit([&](const auto& x) {
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, float>) prefs[k] = json_float(x);
            else prefs[k] = x;
        }, v);
    });
    d["prefs"] = std::move(prefs);
    nlohmann::json objects = nlohmann::json::array();
    // Depth-first from the roots, in creation order, so the dump reads like the scene.
    std::function<void(Object&)> add = [&](Object& o) {
        nlohmann::json e;
        e["path"] = o.path();
        e["tag"] = o.tag();
        e["active"] = o.active_self();
        const Vec3 p = o.position(), r = o.euler();
        e["position"] = {json_float(p.x), json_float(p.y), json_float(p.z)};
        e["rotation"] = {json_float(r.x), json_float(r.y), json_float(r.z)};
        nlohmann::json comps = nlohmann::json::array();
        for (auto& c : o.components()) {
            if (c->destroyed()) continue;
            nlohmann::json ce;
            ce["type"] = c->type_name();
            ce["enabled"] = c->enabled();
            for (const FieldInfo& f : c->type().fields) ce[f.name] = f.get(*c);
            comps.push_back(std::move(ce));
        }
        e["components"] = std::move(comps);
        objects.push_back(std::move(e));
        for (auto h : o.children())
            if (Object* ch = game.world().get(h)) add(*ch);
    };
    for (Object* r : game.world().roots()) add(*r);
    d["objects"] = std::move(objects);
    d["opened_urls"] = game.headless_app().opened_urls();
    return d;
}

bool is_valid_utf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xe0) == 0xc0) { len = 2; cp = c & 0x1f; }
        else if ((c & 0xf0) == 0xe0) { len = 3; cp = c & 0x0f; }
        else if ((c & 0xf8) == 0xf0) { len = 4; cp = c & 0x07; }
        else return false;
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
        static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += len;
    }
    return true;
}

namespace {
// The dump is our own structure: records, prefs and objects, a few levels deep.
void collect_invalid(const nlohmann::json& j, const std::string& path, std::vector<std::string>& out) {
    if (j.is_string()) {
        if (!is_valid_utf8(j.get_ref<const std::string&>())) out.push_back(path);
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) collect_invalid(j[i], path + "[" + std::to_string(i) + "]", out);
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string at = path + "." + it.key();
            if (!is_valid_utf8(it.key())) out.push_back(at + " (the key)");
            collect_invalid(it.value(), at, out);
        }
    }
}
}  // namespace

std::vector<std::string> invalid_utf8_paths(const nlohmann::json& j) {
    std::vector<std::string> out;
    collect_invalid(j, "$", out);
    return out;
}

std::string json_text(const nlohmann::json& j, int indent) {
    return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool write_file_atomically(const std::string& path, const std::string& text, std::string* error) {
    const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        *error = "cannot write " + tmp + " (" + std::strerror(errno) + ")";
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const int werr = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        *error = "cannot write " + tmp + " (" + std::strerror(written ? errno : werr) + ")";
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        *error = "cannot rename " + tmp + " to " + path + " (" + std::strerror(errno) + ")";
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace kedai
