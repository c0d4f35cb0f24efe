/*
 * Checks content files by the loader of their kind, and hands edits of a preferences store to the
 * store's own command. check_command takes the files one at a time through check_one, which reads
 * the JSON, settles the kind and calls that kind's loader. A fault comes back as a LoadError, is
 * printed, and the next file is still checked. prefs_command does no work on the store itself: it
 * turns the parsed options into the word list that run_prefs_command takes.
 */
#include "app/CheckCommand.h"

#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "ads/networks/AdsScript.h"
#include "app/GameRegistry.h"
#include "app/RunOptions.h"
#include "core/NearestName.h"
#include "engine/Game.h"
#include "engine/InputScript.h"
#include "engine/PrefsCommand.h"
#include "engine/Registry.h"
#include "engine/SceneBuilder.h"

namespace kedai {

namespace {

enum class FileKind { Game, Scene, Input, Ads };

const char* kind_name(FileKind k) {
    switch (k) {
        case FileKind::Game: return "game file";
        case FileKind::Scene: return "scene";
        case FileKind::Input: return "input script";
        case FileKind::Ads: return "ads script";
    }
    return "";
}

// The name is tried before the content, so "a.input.json" holding an object is still held to the
// input script's rules.
FileKind kind_of(const std::string& file, const Json& root) {
    if (file.ends_with(".input.json")) return FileKind::Input;
    if (file.ends_with(".ads.json")) return FileKind::Ads;
    if (root.is_array()) return FileKind::Input;
    if (!root.is_object()) return FileKind::Scene;  // the scene's own rule names the fault
    if (root.contains("scenes")) return FileKind::Game;
    // Starts false for an empty object, so "{}" counts as a scene. One other key has the same
    // effect: "http" beside "name" makes the whole object a scene.
    bool ads_keys = !root.empty();
    for (const auto& [key, value] : root.items())
        ads_keys = ads_keys && (key == "http" || key == "primary" || key == "secondary" || key == "consent" || key == "review");
    return ads_keys ? FileKind::Ads : FileKind::Scene;
}

// What an input script's calls name must exist whatever scene it drives: the component type
// and its operation, with an argument of the kind the operation takes.
void check_calls(const Json& events, const std::string& file) {
    // Component and op are indexed below without a test that they are there, so check_one runs
    // InputScript::from_json on the same JSON first.
    const Registry& registry = game_registry();
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (!events[i].contains("call")) continue;
        const Json& c = events[i]["call"];
        const std::string at = file + ": $[" + std::to_string(i) + "].call";
        const std::string type = c["component"], op = c["op"];
        const TypeInfo* info = registry.find(type);
        if (!info)
            throw LoadError(at + ".component: unknown component type '" + type + "'" + did_you_mean(type, registry.names()));
        const OpInfo* o = info->op(op);
        if (!o) {
            std::vector<std::string> ops;
            for (const OpInfo& x : info->ops) ops.push_back(x.name);
            throw LoadError(at + ".op: " + type + " has no operation '" + op + "'" + did_you_mean(op, ops));
        }
        // A missing argument is reported before its kind is tested, because c["arg"] on a const
        // object needs the key to exist. An "arg" given to an operation that takes none is passed
        // over.
        if (o->arg != OpInfo::Arg::None && !c.contains("arg")) throw LoadError(at + ": " + type + "." + op + " needs an \"arg\"");
        if (o->arg != OpInfo::Arg::None && !op_arg_fits(o->arg, c["arg"]))
            throw LoadError(at + ".arg: the argument of " + type + "." + op + " has the wrong kind");
    }
}

// Throws on a fault and returns quietly otherwise. kind is set before the loader runs, and the
// caller prints it when nothing was thrown.
void check_one(const std::string& file, std::optional<FileKind> forced, FileKind& kind) {
    const Json root = read_json_file(file);
    kind = forced ? *forced : kind_of(file, root);
    switch (kind) {
        case FileKind::Game:
        // Both kinds go to the same check by path, so for these two the kind changes only the word
        // printed after "ok".
        case FileKind::Scene: Game::check_file(game_registry(), file); break;
        case FileKind::Input:
            // The parsed script is dropped; the call is made for what it throws.
            InputScript::from_json(root, file);
            check_calls(root, file);
            break;
        case FileKind::Ads: AdsScript::parse(root, file); break;
    }
}

}  // namespace

int check_command(int argc, char** argv) {
    CLI::App app{"Validate game files, scenes, input scripts and ads scripts, each by its own rules", "kedai check"};
    std::vector<std::string> files;
    std::string as;
    app.add_option("files", files, "files to check")->required();
    app.add_option("--as", as, "check every file as this kind instead of telling it from its name and content")
        ->check(CLI::IsMember({"game", "scene", "input", "ads"}));
    if (auto rc = parse_command_line(app, argc, argv)) return *rc;
    // Stays empty without --as, which leaves the kind to kind_of for each file.
    std::optional<FileKind> forced;
    if (as == "game") forced = FileKind::Game;
    else if (as == "scene") forced = FileKind::Scene;
    else if (as == "input") forced = FileKind::Input;
    else if (as == "ads") forced = FileKind::Ads;
    int bad = 0;
    for (const std::string& f : files) {
        FileKind kind = FileKind::Scene;
        try {
            check_one(f, forced, kind);
            std::cout << f << ": ok (" << kind_name(kind) << ")\n";
        } catch (const LoadError& e) {
            std::cerr << e.what() << '\n';
            ++bad;
        }
    }
    return bad ? 2 : 0;
}

int prefs_command(int argc, char** argv) {
    CLI::App app{"Inspect and edit a preferences store as the game sees it", "kedai prefs"};
    std::string store, key, kind, value;
    app.add_option("store", store, "the store file")->required();
    app.require_subcommand(1);
    app.add_subcommand("list", "every key with its kind and value, one per line (KEY<TAB>kind<TAB>value)");
    app.add_subcommand("get", "print one key's value")->add_option("key", key, "the key")->required();
    auto* set = app.add_subcommand("set", "store a value (creates the store when missing)");
    set->add_option("key", key, "the key")->required();
    set->add_option("kind", kind, "int, float or string")->required()->check(CLI::IsMember({"int", "float", "string"}));
    set->add_option("value", value, "the value")->required();
    app.add_subcommand("delete", "remove a key")->add_option("key", key, "the key")->required();
    if (auto rc = parse_command_line(app, argc, argv)) return *rc;
    // require_subcommand(1) above makes sure front() has an element to return.
    const std::string op = app.get_subcommands().front()->get_name();
    // The words go in the order store, operation, key, kind, value: "set coins int 5" on s.json
    // gives {s.json, set, coins, int, 5}, while list stops after two.
    std::vector<std::string> words = {store, op};
    if (op != "list") words.push_back(key);
    if (op == "set") words.insert(words.end(), {kind, value});
    return run_prefs_command(words, std::cout, std::cerr);
}

}  // namespace kedai
