/*
 * Turns the state of a game into JSON, makes that JSON printable and writes text to files.
 * dump_game gathers time, records, prefs and objects into one value, while set_record_field goes
 * the other way and changes one field of a record. invalid_utf8_paths locates broken strings that
 * json_text and display_text replace on output. Both file functions start from the same temporary
 * file beside the target and differ in when they rename it: after the text is written, or before
 * the caller writes any.
 */
#include "engine/Dump.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "core/Utf8.h"
#include "engine/Component.h"
#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {

nlohmann::json dump_records(Game& game) {
    // Starts as an object so that a game without records dumps {} and not null.
    nlohmann::json recs = nlohmann::json::object();
    for (const auto& r : game.context().records()) recs[r.key] = r.dump(game.world());
    return recs;
}

bool set_record_field(Game& game, const std::string& record, const std::string& field, const nlohmann::json& value,
                      std::string* error) {
    // The failure text stands unless a record matches; a setter's empty string then replaces it
    // and means success. The caller's error is written on success too, as "", and may be null.
    std::string e = "no record '" + record + "'";
    for (const auto& r : game.context().records())
        if (r.key == record) e = r.set(game.world(), field, value);
    // A setter does not know its record's key, so its bare "no field" is completed here; its other
    // messages pass through unchanged.
    if (e == "no field") e = "no field '" + field + "' in " + record;
    if (error) *error = e;
    return e.empty();
}

nlohmann::json dump_game(Game& game, const std::function<bool(const Object&)>& only, DumpParts parts) {
    nlohmann::json d;
    d["frame"] = game.time().frame_count();
    d["time"] = game.time().time();
    d["scene"] = game.world().scene_name();
    if (parts.records) d["records"] = dump_records(game);
    if (parts.prefs) {
        nlohmann::json prefs = nlohmann::json::object();
        game.prefs().for_each([&](const std::string& k, const PrefValue& v) {
            std::visit(
                [&](const auto& x) {
                    // Decided at compile time for each type a pref can hold: floats go through
                    // json_float, as the vectors below do, and the rest are stored directly.
                    if constexpr (std::is_same_v<std::decay_t<decltype(x)>, float>) prefs[k] = json_float(x);
                    else prefs[k] = x;
                },
                v);
        });
        d["prefs"] = std::move(prefs);
    }
    if (parts.objects) {
        nlohmann::json objects = nlohmann::json::array();
        // Depth-first from the roots, in creation order, so the dump reads like the scene.
        std::function<void(Object&)> add = [&](Object& o) {
            // An object the filter refuses is left out, but its children are still visited. With A
            // > B > C and a filter that takes only C, C is listed alone. The array is flat, so the
            // path tells where an object sits.
            if (only && !only(o)) {
                for (auto h : o.children())
                    if (Object* ch = game.world().get(h)) add(*ch);
                return;
            }
            nlohmann::json e;
            e["path"] = o.path();
            e["tag"] = o.tag();
            e["active"] = o.active_self();
            const Vec3 p = o.position(), r = o.euler();
            e["position"] = {json_float(p.x), json_float(p.y), json_float(p.z)};
            e["rotation"] = {json_float(r.x), json_float(r.y), json_float(r.z)};
            nlohmann::json comps = nlohmann::json::array();
            for (auto& c : o.components()) {
                // A destroyed component can still be in its object's list; it is not part of the
                // dump.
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
    }
    d["opened_urls"] = game.headless_app().opened_urls();
    return d;
}

bool is_valid_utf8(std::string_view s) { return is_utf8(s); }

namespace {
// The dump is our own structure: records, prefs and objects, a few levels deep.
void collect_invalid(const nlohmann::json& j, const std::string& path, std::vector<std::string>& out) {
    // Paths start at "$": in {"a": ["ok", bad]} the bad string is reported as "$.a[1]".
    if (j.is_string()) {
        if (!is_valid_utf8(j.get_ref<const std::string&>())) out.push_back(path);
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) collect_invalid(j[i], path + "[" + std::to_string(i) + "]", out);
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string at = path + "." + it.key();
            // A bad key is reported apart from its value, which is searched as well. The reported
            // path contains the key's bytes as they are, so it can itself be invalid UTF-8.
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
    // The library's default handler throws on invalid UTF-8; replace writes U+FFFD instead. The
    // false leaves non-ASCII characters unescaped.
    return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string display_text(const nlohmann::json& j) {
    // A string is shown bare, without the quotes and escapes that JSON text would give it.
    return j.is_string() ? utf8_replacing_invalid(j.get_ref<const std::string&>()) : json_text(j);
}

namespace {

// A new file "<path>.tmp-XXXXXX" beside `path`, made with O_EXCL; its descriptor, or -1.
int make_temp_beside(const std::string& path, std::string* tmp, std::string* error) {
    *tmp = path + ".tmp-XXXXXX";
    // mkostemp writes the chosen name over the X's in *tmp, which callers then rename or unlink.
    // Being in the target's directory keeps the rename within one directory.
    const int fd = ::mkostemp(tmp->data(), O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot create a file beside " + path + " (" + std::strerror(errno) + ")";
        return -1;
    }
    ::fchmod(fd, 0644);  // mkstemp's 0600 would hide the output from the user's other tools
    return fd;
}

bool write_fd(int fd, const std::string& text) {
    // write may take fewer bytes than asked: if 6 of 10 go, the next call starts at offset 6 with
    // 4 left. A signal's interruption is retried, and a result of 0 counts as failure, so the loop
    // cannot spin. Empty text succeeds without a write.
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool write_file_atomically(const std::string& path, const std::string& text, std::string* error) {
    std::string tmp;
    const int fd = make_temp_beside(path, &tmp, error);
    if (fd < 0) return false;
    const bool written = write_fd(fd, text);
    // Saved before close, which may overwrite errno; the message below uses it when the write
    // failed, and close's own errno otherwise.
    const int werr = errno;
    // The result of close matters because some file systems report a failed write only then.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        *error = "cannot write " + tmp + " (" + std::strerror(written ? errno : werr) + ")";
        ::unlink(tmp.c_str());
        return false;
    }
    // rename swaps the name in one step, so whoever opens path gets the old file or the complete
    // new one. On failure the old file stays and the temporary one is removed.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        *error = "cannot rename " + tmp + " to " + path + " (" + std::strerror(errno) + ")";
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

// Renames while the file is still empty, so readers of path can watch it fill. The descriptor
// follows the file and not its name, so it stays valid after the rename; the caller must close it.
// A process that has the old file open keeps the old contents.
int create_file_replacing(const std::string& path, std::string* error) {
    std::string tmp;
    const int fd = make_temp_beside(path, &tmp, error);
    if (fd < 0) return -1;
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        *error = "cannot rename " + tmp + " to " + path + " (" + std::strerror(errno) + ")";
        ::close(fd);
        ::unlink(tmp.c_str());
        return -1;
    }
    return fd;
}

}  // namespace kedai
