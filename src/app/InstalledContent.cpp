/*
 * Finds sample content relative to the running executable and resolves command-line paths against
 * it; a failed lookup ends as an empty or unchanged path.
 */
#include "app/InstalledContent.h"

#include <filesystem>
#include <system_error>

namespace kedai {

namespace fs = std::filesystem;

std::string installed_content_dir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path dir = (exe.parent_path() / KEDAI_CONTENT_FROM_BIN).lexically_normal();
    // The scenes directory is the sign of an install; without it the answer is empty.
    if (!fs::is_directory(dir / "scenes", ec)) return {};
    return dir.string();
}

std::string content_path(const std::string& path) {
    std::error_code ec;
    if (path.empty() || fs::path(path).is_absolute() || fs::exists(path, ec)) return path;
    const std::string dir = installed_content_dir();
    if (dir.empty()) return path;
    const fs::path installed = fs::path(dir) / path;
    return fs::is_regular_file(installed, ec) ? installed.string() : path;
}

}  // namespace kedai
