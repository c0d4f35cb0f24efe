#pragma once

namespace kedai {

// `kedai sweep FILE [options]` and `kedai sweep merge SLICE... --out FILE`; argv[0] is "sweep".
int sweep_command(int argc, char** argv);

}  // namespace kedai
