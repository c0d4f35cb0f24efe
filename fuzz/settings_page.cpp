// seeds: site/*.html site/p/*.html
// A settings page's text, read as a dialog page and as an app page, fresh and into reused
// storage: both reads must agree, and every line must lie inside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ads/settings/SettingsPage.h"

namespace {
template <class P> void check_lines(const P& page, std::string_view text) {
    for (std::string_view line : page.lines)
        if (!line.empty() && (line.data() < text.data() || line.data() + line.size() > text.data() + text.size())) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static kedai::settings::DialogPage reused_dialog;
    static kedai::settings::AppPage reused_app;
    const auto dialog = kedai::settings::parse_dialog_page(text);
    const auto app = kedai::settings::parse_app_page(text);
    kedai::settings::parse_dialog_page(text, reused_dialog);
    kedai::settings::parse_app_page(text, reused_app);
    check_lines(dialog, text);
    check_lines(app, text);
    if (dialog.valid != reused_dialog.valid || dialog.lines != reused_dialog.lines) std::abort();
    if (app.valid != reused_app.valid || app.lines != reused_app.lines) std::abort();
    if (dialog.valid && dialog.blacklists("") != reused_dialog.blacklists("")) std::abort();
    return 0;
}
