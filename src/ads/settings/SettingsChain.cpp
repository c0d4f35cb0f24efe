/*
 * Fetches the two settings pages with coroutines that hand over to each other. The dialog run
 * leads to the app run whether or not its page is valid, and the end of the app run frees the
 * chain for another start. A failed fetch does not loop: it starts a fresh run of the same routine
 * and ends, leaving the retry counter in the ad record and the wait in a member. The addresses
 * must be built before the chain starts, since the app page address is derived there.
 */
#include "ads/settings/SettingsChain.h"

#include <utility>

#include "core/FloatText.h"
#include "core/Http.h"
#include "engine/SiteServer.h"

namespace kedai::settings {

namespace {
// Line feeds go between lines only, so {"a", "b"} becomes "a\nb" and splits back into the same two
// lines.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}
}  // namespace

void SettingsChain::set_app_text(std::string text) {
    // The text must reach its member before parsing, because the parsed lines are views into it.
    // Changing the member without parsing again would leave them dangling.
    texttosplit_ = std::move(text);
    parse_app_page(texttosplit_, app_page_);
}

void SettingsChain::set_dialog_text(std::string text) {
    texttosplitdialog_ = std::move(text);
    parse_dialog_page(texttosplitdialog_, dialog_page_);
}

void SettingsChain::set_app_lines(const std::vector<std::string>& lines) {
    set_app_text(joined(lines));
    // An empty list joins to an empty text, which splits into one empty line; clearing restores a
    // count of zero.
    if (lines.empty()) app_page_.lines.clear();
}

void SettingsChain::set_dialog_lines(const std::vector<std::string>& lines) {
    set_dialog_text(joined(lines));
    if (lines.empty()) dialog_page_.lines.clear();
}

// Meant to run once per set of addresses: it replaces urlSETTING with a full page address, so a
// second run would take that page address as the base.
void SettingsChain::build_app_page_address(std::string_view site, std::string_view app_identifier) {
    for (std::string* url : {&urlSETTING, &urlSETTING_DIALOG, &backup_urlSETTING, &backup_urlSETTING_DIALOG})
        *url = expand_site(*url, site);
    // Keeps the bare base before urlSETTING is overwritten below; the later address forms are
    // built from this copy.
    urlSETTING_awal = urlSETTING;
    package_urlSETTING = std::string(app_identifier);
    package_urlSETTINGreplace = dotless(package_urlSETTING);
    package_urlSETTINGmax39 = package_urlSETTINGreplace.substr(0, kMaxShortId);
    urlSETTING = app_page_address(urlSETTING_awal, backup_urlSETTING, package_urlSETTING, AppAddress::Short);
    host_.debug("\n ganti www ke \n" + urlSETTING);
}

bool SettingsChain::start() {
    if (running_) {
        host_.info("settings: a settings chain is already running; this probe starts no second one");
        return false;
    }
    // Set before the routine is handed to the host, so a probe that succeeds from then on is
    // refused. It stays set through all retries and is cleared at the end of the app page run.
    running_ = true;
    host_.start_settings_routine("runSETTING_DIALOG", run_dialog_page());
    return true;
}

// Starts the networks while the retries go on, so ads need not wait for a page. The end of the
// chain starts them again, so the host has to accept repeated calls.
void SettingsChain::apply_offline_ids_if_live() {
    if (host_.ads_under_test()) return;
    apply_offline_ids(host_.settings_record(), host_);
    host_.settings_start_networks();
}

void SettingsChain::log_retry(std::string_view page, const HttpGet& req, int counter, float wait) {
    std::string line = "settings: ";
    line.append(page).append(" ").append(req.url()).append(" failed (").append(req.error()).append("); retry ");
    line.append(std::to_string(counter)).append(" in ").append(decimal_text(wait)).append(" s");
    host_.info(line);
}

Routine SettingsChain::run_dialog_page() {
    const std::string url = urlSETTING_DIALOG;  // in force when this run started
    // Taking the wait also zeroes it, so a delay set by one failure is served once and cannot hold
    // up a later run.
    if (const float wait = std::exchange(dialog_wait_, 0.0f); wait > 0) co_await wait_unscaled(wait);
    // The local copy keeps the request alive after the member is reset; the member only shows
    // hosts what is in flight.
    const auto req = dialog_request_ = host_.settings_http().get(url);
    co_await wait_for(*req);
    dialog_request_.reset();
    AdRecord& rec = host_.settings_record();
    // With a counter starting at 0, failures 1 to 300 are retried, the last taking it from 299 to
    // 300. Failure 301 falls through and its body is read as a page.
    if (!req->ok() && rec.refreshBLOGDIALOG <= kLastRetry) {
        host_.debug("\n load web blog dialog error - refresh " + std::to_string(rec.refreshBLOGDIALOG));
        rec.refreshBLOGDIALOG += 1;
        dialog_wait_ = dialog_spacing_.failed(req->status() > 0);
        log_retry("dialog page", *req, rec.refreshBLOGDIALOG, dialog_wait_);
        host_.start_settings_routine("runSETTING_DIALOG", run_dialog_page());
        // The run started just above already holds the old address. Counting from 0, the 30th
        // failure sets the backup, fetch 31 still uses the old address and fetch 32 the new one.
        if (rec.refreshBLOGDIALOG == kDialogBackupMark) {
            host_.debug("\n ganti www ke backup \n");
            urlSETTING_DIALOG = backup_urlSETTING_DIALOG;
        }
        if (rec.refreshBLOGDIALOG == kDialogOfflineMark) apply_offline_ids_if_live();
        co_return;
    }
    if (req->ok()) dialog_spacing_.succeeded();
    else host_.info("settings: dialog page " + url + " failed (" + req->error() + ") past its last retry; read as it came");

    set_dialog_text(std::string(cut_page(req->text())));
    if (dialog_page_.valid) {
        apply_dialog_page(dialog_page_, package_urlSETTING, rec, fields, host_);
        host_.start_settings_routine("runSETTING", run_app_page());
    } else {
        host_.info("settings: dialog page " + url + " has no validity word on line 0; banned mode");
        apply_invalid_page(rec, host_);
        host_.settings_start_networks();
        host_.start_settings_routine("runSETTING", run_app_page());
        host_.debug("\n start www ke \n" + urlSETTING);
    }
}

Routine SettingsChain::run_app_page() {
    const std::string url = urlSETTING;  // in force when this run started
    if (const float wait = std::exchange(app_wait_, 0.0f); wait > 0) co_await wait_unscaled(wait);
    const auto req = app_request_ = host_.settings_http().get(url);
    co_await wait_for(*req);
    app_request_.reset();
    AdRecord& rec = host_.settings_record();
    if (!req->ok() && rec.refreshBLOG <= kLastRetry) {
        host_.debug("\n load web blog error - refresh " + std::to_string(rec.refreshBLOG));
        rec.refreshBLOG += 1;
        app_wait_ = app_spacing_.failed(req->status() > 0);
        log_retry("app page", *req, rec.refreshBLOG, app_wait_);
        host_.start_settings_routine("runSETTING", run_app_page());
        // Rebuilds from the saved base, since urlSETTING already holds a complete page address.
        auto move_to = [&](AppAddress form) {
            urlSETTING = app_page_address(urlSETTING_awal, backup_urlSETTING, package_urlSETTING, form);
            host_.debug((form == AppAddress::Backup ? "\n ganti www ke backup " : "\n ganti www ke \n") + urlSETTING);
        };
        // The counter has just been incremented and is compared for equality, so a mark acts on
        // the one failure that reaches it and the form then stays until the next mark.
        switch (rec.refreshBLOG) {
            case kAppWholeMark: move_to(AppAddress::Whole); break;
            case kAppDatedMark: move_to(AppAddress::DatedShort); break;
            case kAppDottedMark: move_to(AppAddress::DatedDotted); break;
            case kAppBackupMark:
                apply_offline_ids_if_live();
                move_to(AppAddress::Backup);
                break;
            default: break;
        }
        co_return;
    }
    if (req->ok()) app_spacing_.succeeded();
    else host_.info("settings: app page " + url + " failed (" + req->error() + ") past its last retry; read as it came");

    set_app_text(std::string(cut_page(req->text())));
    if (app_page_.valid) {
        apply_app_page(app_page_, rec, host_);
        host_.settings_show_dialog();
        apply_app_hybrid(app_page_, fields, host_);
    } else {
        host_.info("settings: app page " + url + " has no validity word on line 0; banned mode");
        apply_invalid_page(rec, host_);
    }
    // Reached with a valid or an invalid page, but not after a failure that was retried. From here
    // a new probe may start another chain.
    running_ = false;
    host_.settings_start_networks();
}

}  // namespace kedai::settings
