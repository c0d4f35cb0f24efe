#pragma once
#include <string>

namespace kedai {

// `kedai play` runs the windowed player from a module (kedai-player.so, engine/Modules.h)
// loaded only then, so every other command runs without mapping SDL2, OpenGL or Dear ImGui.
// A missing module, one that cannot be loaded (a library it needs is absent) or one of another
// version is reported on stderr naming the file, and the command exits 1; a build without the
// player exits 2.
int play_through_module(int argc, char** argv, const std::string& binary);

}  // namespace kedai
