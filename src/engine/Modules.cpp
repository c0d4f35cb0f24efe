/*
 * Finds a module file near the running executable, loads it and returns the address of one symbol
 * in it. The lookup, load and symbol steps run in order, and a failure in one of them leaves
 * through the same helper, which fills *error if the caller passed one and yields nullptr.
 */
#include "engine/Modules.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace kedai {

namespace fs = std::filesystem;

void* module_symbol(const std::string& file, const char* name, std::string* error, std::string* path) {
    auto fail = [&](std::string why) -> void* {
        if (error) *error = std::move(why);
        return nullptr;
    };
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fail("cannot find the running executable (" + ec.message() + ")");
    const std::vector<fs::path> dirs = {(exe.parent_path() / KEDAI_MODULES_FROM_BIN).lexically_normal(), exe.parent_path()};
    fs::path found;
    for (const fs::path& d : dirs)
        if (fs::is_regular_file(d / file, ec)) {
            found = d / file;
            break;
        }
    if (found.empty()) return fail("no " + file + " in " + dirs[0].string() + " or " + dirs[1].string());
    // Set before loading, so the caller learns which file was chosen even when dlopen or dlsym
    // then fails.
    if (path) *path = found.string();
    // A module loaded before gives its handle again; none is ever closed.
    void* handle = ::dlopen(found.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return fail("cannot load " + found.string() + ": " + ::dlerror());
    void* symbol = ::dlsym(handle, name);
    if (!symbol) return fail(found.string() + " is not a kedai module of this version (it has no " + name + ")");
    return symbol;
}

}  // namespace kedai
