/*
 * Resolves two symbols from a shared module at run time and passes the command's arguments to the
 * second. The version symbol comes first and must return the same string as this program's own, so
 * the player's entry point is never looked up in a mismatched module.
 */
#include "app/PlayerModule.h"

#include <iostream>

#include "app/RunOptions.h"
#include "engine/Modules.h"

namespace kedai {

int play_through_module(int argc, char** argv, const std::string& binary) {
#ifdef KEDAI_HAVE_PLAYER
    constexpr const char* kFile = "kedai-player.so";
    std::string why, path;
    auto version = reinterpret_cast<const char* (*)()>(module_symbol(kFile, "kedai_player_version", &why, &path));
    if (!version) {
        if (path.empty()) std::cerr << "kedai play: the windowed player is not installed: " << why << '\n';
        else std::cerr << "kedai play: " << why << '\n';
        return 1;
    }
    if (const std::string v = version(); v != kedai_version()) {
        std::cerr << "kedai play: the windowed player " << path << " is version " << v << ", this kedai is " << kedai_version()
                  << ": install both from one build\n";
        return 1;
    }
    // The cast is unchecked, so this signature must match the one the module exports under that
    // name.
    auto main = reinterpret_cast<int (*)(int, char**, const char*)>(module_symbol(kFile, "kedai_player_main", &why));
    if (!main) {
        std::cerr << "kedai play: " << why << '\n';
        return 1;
    }
    return main(argc, argv, binary.c_str());
#else
    (void)argc, (void)argv, (void)binary;
    std::cerr << "kedai play: this build has no windowed player (it needs SDL2, libepoxy and Dear ImGui)\n";
    return 2;
#endif
}

}  // namespace kedai
