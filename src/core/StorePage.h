#pragma once
#include <string>
#include <string_view>

namespace kedai {

// The store-page address prefix used when the app settings give none.
inline constexpr std::string_view kDefaultStorePagePrefix = "https://play.google.com";

// The app's store page: the prefix (a setting), the store's details path, the app identifier.
inline std::string store_page_url(std::string_view prefix, std::string_view app_identifier) {
    return std::string(prefix) + "/store/apps/details?id=" + std::string(app_identifier);
}

}  // namespace kedai
