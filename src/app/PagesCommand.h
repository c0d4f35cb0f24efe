#pragma once

namespace kedai {

// `kedai pages check PAGE [--dialog | --app] [--app-id ID] [--json] [--strict]`: reads a
// settings page (a file, or an http(s) URL through the game's own HTTP client) the way the
// game does and explains every line position the game reads, each with the file's own line
// number, with warnings for switches on lines the game does not test or with values it does
// not take, missing lines, and what publishing leaves in values (HTML tags, entities, no-break
// spaces, bytes that are not UTF-8). argv[0] is "pages".
// Exit status: 0 valid (warnings too, unless --strict); 2 bad arguments or an unreadable page;
// 3 an invalid page; 4 warnings under --strict.
int pages_command(int argc, char** argv);

}  // namespace kedai
