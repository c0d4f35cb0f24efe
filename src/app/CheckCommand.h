#pragma once

namespace kedai {

// `kedai check FILE... [--as game|scene|input|ads]`: validates each file as what it is, by the
// rules of its kind: a game file (with every scene it lists), a scene, an input script or an ads
// script. The kind comes from --as, else the name (*.input.json, *.ads.json), else the content
// (a JSON array is an input script, an object with "scenes" a game file, one with only ads
// script keys an ads script, anything else a scene). Prints "FILE: ok (KIND)" to stdout per
// good file and each fault to stderr; exit 0 when all are good, 2 otherwise.
int check_command(int argc, char** argv);

// `kedai prefs STORE list | get KEY | set KEY int|float|string VALUE | delete KEY`.
int prefs_command(int argc, char** argv);

}  // namespace kedai
