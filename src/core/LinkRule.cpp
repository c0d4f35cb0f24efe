/*
 * Decides from the text alone whether a link may be opened; nothing is resolved or contacted.
 */
#include "core/LinkRule.h"

#include <cctype>

namespace kedai {

bool is_openable_link(std::string_view url) {
    auto starts_nocase = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        // Only the url side is lowercased, so a prefix must be given in lowercase to match.
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    for (std::string_view scheme : {"https://", "http://"})
        if (starts_nocase(scheme)) {
            std::string_view rest = url.substr(scheme.size());
            return !rest.empty() && rest.front() != '/' && rest.front() != ':';
        }
    constexpr std::string_view kStore = "market://details?id=";
    return starts_nocase(kStore) && url.size() > kStore.size();
}

}  // namespace kedai
