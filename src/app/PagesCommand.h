#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace kedai {

// `kedai pages check FILE [--dialog | --app] [--app-id ID]`: reads a settings page the way
// the game does and explains every line position the game reads, with warnings for switches
// on lines the game does not test and for missing lines. Exit 0 after a report, 2 on bad
// arguments or an unreadable file.
int run_pages_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kedai
