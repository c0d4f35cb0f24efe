#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kedai {

class Game;
class Object;

// The parts of the dump that take the time; one left out is not in the document.
struct DumpParts {
    bool records = true, prefs = true, objects = true;
};

// The end-of-run dump: frame, time, scene, records, prefs, objects, opened URLs. With
// `only`, the objects it accepts (the walk still goes through the others' children).
nlohmann::json dump_game(Game& game, const std::function<bool(const Object&)>& only = {}, DumpParts parts = {});
nlohmann::json dump_records(Game& game);
// Sets one record field by its own name; false (with *error) when there is no such field
// or the value does not fit.
bool set_record_field(Game& game, const std::string& record, const std::string& field, const nlohmann::json& value,
                      std::string* error);

// Whether a text is valid UTF-8 (JSON text must be).
bool is_valid_utf8(std::string_view s);
// The JSON paths of strings (keys included) that are not valid UTF-8.
std::vector<std::string> invalid_utf8_paths(const nlohmann::json& j);
// JSON text in which every byte that is not valid UTF-8 reads as U+FFFD: always valid JSON.
std::string json_text(const nlohmann::json& j, int indent = -1);
// A value as a person reads it: a string as its text, anything else as JSON text; valid
// UTF-8 either way (the inspector panel shows record and component fields through it).
std::string display_text(const nlohmann::json& j);
// Output files never write through what is at their path: a new file is made exclusively
// in the target's folder (mkstemp) and renamed over the path, so a planted symbolic link (or
// a hard link to another file) is replaced, never its target written.
//
// Writes the text to a new temporary file beside `path`, then renames it into place: a failed
// write leaves no partial file (and the old one, if any). false with *error.
bool write_file_atomically(const std::string& path, const std::string& text, std::string* error);
// A new, empty file put in place at `path` at once, open for writing (for a file written as
// a run goes, such as a trace); -1 with *error.
int create_file_replacing(const std::string& path, std::string* error);

}  // namespace kedai
