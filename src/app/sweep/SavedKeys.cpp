/*
 * Decides whether a preference key belongs to the game and which kind of value it holds. Two fixed
 * tables supply the names, one for keys used as they are and one for bases that take a scene name;
 * the remaining families are recognised by their prefix. The lookup tries the tables before the
 * prefixes, and the two list functions expose the tables' names without their kinds. Tables and
 * lists are built on first use and then shared by reference.
 */
#include "app/sweep/SavedKeys.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace kedai {

namespace {

using Entry = std::pair<std::string, PrefKind>;

// The kind here decides which JSON values a sweep may give the key, so an entry must match how the
// game stores it.
const std::vector<Entry>& plain() {
    static const std::vector<Entry> keys = {
        {"BAKSOSUDAHLEVELBERAPA", PrefKind::Int},
        {"IKLAN_TEXT_interval", PrefKind::Int},
        {"INImodeBERAPA", PrefKind::Int},
        {"JAM", PrefKind::Int},
        {"JAMSORE", PrefKind::Int},
        {"KECEPATANMASAKLEVELBERAPA", PrefKind::Int},
        {"LEVELBERAPASEKARANG", PrefKind::Int},
        {"MAINBERAPALAMA", PrefKind::Int},
        {"MEJALEVELBERAPA", PrefKind::Int},
        {"SAVE_SUDAH_RATE", PrefKind::Int},
        {"SAVE_Tanggal", PrefKind::Int},
        {"SAVE_Tanggal_string", PrefKind::String},
        {"UANG", PrefKind::Int},
        {"count_INAPP_REVIEW", PrefKind::Int},
        {"count_internet_OFFLINE", PrefKind::Int},
        {"detik_bermain", PrefKind::Float},
        {"duit", PrefKind::Int},
        {"highscoresave", PrefKind::Int},
        {"internetharusaktifsave", PrefKind::Int},
        {"interval_checkpoint", PrefKind::Int},
        {"maksimalSKINPLAYER", PrefKind::Int},
        {"menit_bermain", PrefKind::Float},
        {"npaValue", PrefKind::Int},
        {"randomdialogGAMBAR", PrefKind::Int},
        {"selectlevel", PrefKind::Int},
        {"skinPLAYER", PrefKind::Int},
        {"speedsensitivetambahan", PrefKind::Float},
        {"stokBAKSO1", PrefKind::Int},
        {"stokBAKSO2", PrefKind::Int},
        {"stokBAKSO3", PrefKind::Int},
        {"stokBAKSO4", PrefKind::Int},
        {"stokBAKSO5", PrefKind::Int},
        {"stokBAKSO6", PrefKind::Int},
        {"stokBIHUN", PrefKind::Int},
        {"stokMIE", PrefKind::Int},
        {"stokPANGSIT", PrefKind::Int},
        {"stokTOGE", PrefKind::Int},
    };
    return keys;
}

// These are bases, not complete keys: with a scene "Warung", "detik" stands for "detikWarung" and
// "saveposX" for "saveposXWarung".
const std::vector<Entry>& per_scene() {
    static const std::vector<Entry> keys = {
        {"detik", PrefKind::Int},
        {"saveSCOREtimer", PrefKind::Int},
        {"saveHIGHSCOREtimer", PrefKind::Int},
        {"saveHIGHSCOREdetik", PrefKind::Int},
        {"saveHIGHSCOREDEAD", PrefKind::Int},
        {"saveDEAD", PrefKind::Int},
        {"saveposX", PrefKind::Float},
        {"saveposY", PrefKind::Float},
        {"saveposZ", PrefKind::Float},
        {"saverotY", PrefKind::Float},
        {"posxAWAL", PrefKind::Float},
        {"posyAWAL", PrefKind::Float},
        {"poszAWAL", PrefKind::Float},
        {"save", PrefKind::Int},
    };
    return keys;
}

// The empty string is refused, so a bare "level" is not a level key. The character is taken as
// unsigned because isdigit is undefined for negative values.
bool all_digits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

// The first match wins, so exact names must come before prefixes. With a scene called "pos", the
// key "saveposXpos" is found in the per-scene table as a Float; the marker rule at the end would
// also accept it, but as an Int.
std::optional<PrefKind> saved_key_kind(const std::string& key, const std::vector<std::string>& scenes) {
    for (const auto& [k, kind] : plain())
        if (k == key) return kind;
    for (const auto& [base, kind] : per_scene())
        for (const auto& s : scenes)
            if (key == base + s) return kind;
    // The 5 is the length of "level": "level12" leaves "12" and is an Int, while "levelBonus"
    // leaves letters and falls through to the later rules.
    if (key.starts_with("level") && all_digits(key.substr(5))) return PrefKind::Int;
    // The 10 is the length of "save_skill", so at least one character must follow; what it is goes
    // unchecked.
    if (key.starts_with("save_skill") && key.size() > 10) return PrefKind::Int;
    // A checkpoint marker: "save" + scene + the marker's position as float texts.
    for (const auto& s : scenes)
        if (key.starts_with("save" + s) && key.size() > 4 + s.size()) return PrefKind::Int;
    return std::nullopt;
}

const std::vector<std::string>& plain_saved_keys() {
    // Built once by the lambda on the first call. Callers get a reference to the same list for the
    // rest of the program, so it must stay unchanged.
    static const std::vector<std::string> out = [] {
        std::vector<std::string> v;
        for (const auto& e : plain()) v.push_back(e.first);
        return v;
    }();
    return out;
}

const std::vector<std::string>& per_scene_saved_keys() {
    static const std::vector<std::string> out = [] {
        std::vector<std::string> v;
        for (const auto& e : per_scene()) v.push_back(e.first);
        return v;
    }();
    return out;
}

}  // namespace kedai
