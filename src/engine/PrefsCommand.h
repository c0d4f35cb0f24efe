#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace kedai {

// `kedai prefs`: `args` are the words after "prefs":
//   STORE list                              KEY<TAB>kind<TAB>value lines in key order; in keys
//                                           and strings \ tab CR LF print as \\ \t \r \n
//   STORE get KEY                           the value alone (float: shortest round-trip text)
//   STORE set KEY int|float|string VALUE    creates the store if missing; flushed before return
//   STORE delete KEY                        flushed before return
// Returns the exit code: 0 done; 2 bad arguments or files (usage, bad kind, a VALUE that is
// not an int / finite float, a missing store for list/get/delete, a missing KEY, a store that
// cannot be opened or was unreadable and got moved aside); 1 when a write fails to reach the
// disk. Messages go to `err`.
int run_prefs_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kedai
