#pragma once
#include <string>

namespace kedai {

// Where an installed kedai keeps its sample content (scenes/, site/): <prefix>/share/kedai
// beside <prefix>/bin/kedai, found from the running executable so any install prefix works.
// Empty when this kedai is not an installed one (a build tree).
std::string installed_content_dir();

// A content file named on the command line: the path as given when it exists or is absolute,
// else the installed content's file of that relative name when there is one, else the path
// as given (whose errors then name it as the user wrote it).
std::string content_path(const std::string& path);

}  // namespace kedai
