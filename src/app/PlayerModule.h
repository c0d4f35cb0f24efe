#pragma once
#include <string>

namespace kedai {

// `kedai play` runs the windowed player from a module (kedai-player.so) loaded only then, so
// every other command runs without mapping SDL2, OpenGL or Dear ImGui. The module is looked
// up relative to the running executable only: <prefix>/lib/kedai/ beside <prefix>/bin/kedai
// when installed, else kedai's own folder (a build tree). A missing module, one that cannot
// be loaded (its libraries absent) or one of another version is reported on stderr naming
// the file, and the command exits 1; a build without the player exits 2.
int play_through_module(int argc, char** argv, const std::string& binary);

}  // namespace kedai
