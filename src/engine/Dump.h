#pragma once
#include <nlohmann/json.hpp>

namespace kedai {

class Game;

// The end-of-run dump: frame, time, scene, records, prefs, objects, opened URLs.
nlohmann::json dump_game(Game& game);
nlohmann::json dump_records(Game& game);
// Sets one record field by its own name; false (with *error) when there is no such field
// or the value does not fit.
bool set_record_field(Game& game, const std::string& record, const std::string& field, const nlohmann::json& value,
                      std::string* error);

}  // namespace kedai
