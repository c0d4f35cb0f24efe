#include "app/PlayerModule.h"

#include <iostream>

#ifdef KEDAI_HAVE_PLAYER
#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/RunOptions.h"
#endif

namespace kedai {

#ifdef KEDAI_HAVE_PLAYER

namespace {

namespace fs = std::filesystem;

// Where the module may be, in the order tried.
std::vector<fs::path> module_candidates() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path dir = exe.parent_path();
    return {(dir / KEDAI_PLAYER_FROM_BIN / KEDAI_PLAYER_FILE).lexically_normal(), dir / KEDAI_PLAYER_FILE};
}

}  // namespace

int play_through_module(int argc, char** argv, const std::string& binary) {
    const std::vector<fs::path> candidates = module_candidates();
    const fs::path* found = nullptr;
    std::error_code ec;
    for (const fs::path& p : candidates)
        if (fs::is_regular_file(p, ec)) {
            found = &p;
            break;
        }
    if (!found) {
        std::cerr << "kedai play: the windowed player is not installed: no " << KEDAI_PLAYER_FILE;
        for (std::size_t i = 0; i < candidates.size(); ++i)
            std::cerr << (i == 0 ? " in " : " or ") << candidates[i].parent_path().string();
        std::cerr << " (kedai run needs no window)\n";
        return 1;
    }
    // Never closed: the player registers exit handlers, and the process ends soon after.
    void* module = ::dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::cerr << "kedai play: cannot load the windowed player " << found->string() << ": " << ::dlerror() << '\n';
        return 1;
    }
    using VersionFn = const char* (*)();
    using MainFn = int (*)(int, char**, const char*);
    auto version = reinterpret_cast<VersionFn>(::dlsym(module, "kedai_player_version"));
    auto main = reinterpret_cast<MainFn>(::dlsym(module, "kedai_player_main"));
    if (!version || !main) {
        std::cerr << "kedai play: " << found->string() << " is not a kedai player module\n";
        return 1;
    }
    if (const std::string v = version(); v != kedai_version()) {
        std::cerr << "kedai play: the windowed player " << found->string() << " is version " << v << ", this kedai is "
                  << kedai_version() << ": install both from one build\n";
        return 1;
    }
    return main(argc, argv, binary.c_str());
}

#else

int play_through_module(int, char**, const std::string&) {
    std::cerr << "kedai play: this build has no windowed player (it needs SDL2, libepoxy and Dear ImGui)\n";
    return 2;
}

#endif

}  // namespace kedai
