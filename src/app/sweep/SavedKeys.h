#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kedai {

// The preference keys the game reads and writes, with the kind each is stored as: what a
// sweep may set in a run's starting store. A per-scene key is its base followed directly by
// a scene name; the skill charges ("save_skill" + n), unlocked levels ("level" + n) and the
// checkpoint markers ("save" + scene + position) follow their own rules.
enum class PrefKind { Int, Float, String };

// The kind of `key` in a game whose scenes are `scenes`; nullopt when the game has no such key.
std::optional<PrefKind> saved_key_kind(const std::string& key, const std::vector<std::string>& scenes);

// Every key without a suffix, and every per-scene base (tests hold the game's sources to them).
const std::vector<std::string>& plain_saved_keys();
const std::vector<std::string>& per_scene_saved_keys();

}  // namespace kedai
