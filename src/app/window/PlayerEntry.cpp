// The entry points of the player module (kedai-player.so), which `kedai play` loads at run
// time; see app/PlayerModule.h for the other side.
#include <exception>
#include <iostream>

#include "app/RunOptions.h"
#include "app/window/PlayCommand.h"

extern "C" {

// The version of the game this module holds: kedai refuses a module of another version.
__attribute__((visibility("default"))) const char* kedai_player_version() { return kedai::kedai_version(); }

// `kedai play` with main's arguments after the command word; binary is main's argv[0].
__attribute__((visibility("default"))) int kedai_player_main(int argc, char** argv, const char* binary) {
    try {
        return kedai::play_command(argc, argv, binary);
    } catch (const std::exception& e) {
        std::cerr << "kedai: internal failure: " << e.what() << '\n';
        return 1;
    }
}
}
