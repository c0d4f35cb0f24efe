#pragma once
#include <string>
#include <string_view>

namespace kedai {

// The application around the game: its identifier, opening links, quitting.
class AppServices {
public:
    virtual ~AppServices() = default;
    virtual const std::string& app_identifier() const = 0;
    // Only what is_openable_link (core/LinkRule.h) allows is opened, never through a shell;
    // false if refused.
    virtual bool open_url(std::string_view url) = 0;
    virtual void quit() = 0;
};

}  // namespace kedai
