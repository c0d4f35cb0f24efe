#pragma once
#include <iosfwd>

namespace kedai {

class Game;

// A readable account of a finished run: the log as a timeline, then every record field
// and preference that differs from a fresh launch.
void print_run_summary(Game& game, std::ostream& out);

}  // namespace kedai
