#pragma once
#include <string>

// Modules: parts of kedai built as shared objects and loaded only by what uses them (the
// windowed player, the settings site's HTTP server), so a run that does not use them never
// maps their libraries.
//
// Contract:
// - A module is looked up relative to the running executable only, never through the library
//   path or the working folder: <prefix>/lib/kedai/ beside <prefix>/bin/ when installed, else
//   the executable's own folder (a build tree, tests and benchmarks included).
// - Loaded once per process with every symbol bound at once, never unloaded (modules
//   register exit handlers).

namespace kedai {

// The symbol `name` of the module file `file` (e.g. "kedai-site.so"); nullptr with *error set
// when the module is not installed (naming where it was looked for), cannot be loaded (the
// loader's reason, e.g. a library it needs is missing) or lacks the symbol. *path is the
// module's file when found.
void* module_symbol(const std::string& file, const char* name, std::string* error, std::string* path = nullptr);

}  // namespace kedai
