#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "ads/settings/SettingsPage.h"
#include "ads/settings/SettingsState.h"
#include "core/FloatText.h"
#include "core/AdRecord.h"
#include "core/AppServices.h"
#include "core/Http.h"
#include "engine/DebugText.h"
#include "engine/Game.h"
#include "engine/Routine.h"
#include "engine/SiteServer.h"

// The settings chain of the ad manager: dialog page, then app page, then ADS_ACTIVE, each
// page fetched with its retry counter, address marks and offline ids.
//
// Contract:
// - The routines are written once over the ad manager type M, which has the game's field
//   names: urlSETTING, urlSETTING_awal, urlSETTING_DIALOG, backup_urlSETTING,
//   backup_urlSETTING_DIALOG, package_urlSETTING, package_urlSETTINGreplace,
//   package_urlSETTINGmax39, STRINGSETTING, texttosplit, STRINGSETTING_dialog,
//   texttosplitdialog, internetharusaktifsave, iklan_HYBRID_INTER, test_iklan_admob,
//   test_iklan_unity, a SettingsChain named settings_chain, ADS_ACTIVE() and
//   SHOW_DIALOG_IMAGE_ADS(). They run on M as "runSETTING_DIALOG" and "runSETTING".
// - Each routine owns its own request; at most one chain runs at a time (a probe that
//   succeeds meanwhile starts none and says so in the log).
// - A retry run takes the address in force when it is started, so an address mark reached
//   by a failure takes effect from the fetch after the next one.
// - Retries are spaced: where nothing answered, a wait from 0.5 s doubling to 20 s (reset by
//   a page read); where the server answered with an error, at least 0.25 s. Waits are in
//   unscaled seconds, so a paused game still reads its settings. The frame never waits.

namespace kedai::settings {

inline constexpr int kLastRetry = 299;  // a failure with the counter above this is read as the page
inline constexpr int kDialogBackupMark = 30, kDialogOfflineMark = 50;
inline constexpr int kAppWholeMark = 20, kAppDatedMark = 25, kAppDottedMark = 33, kAppBackupMark = 40;

// Writes what applying a page produces into the running game.
class GameSettingsSink final : public SettingsSink {
public:
    explicit GameSettingsSink(Game& g) : game_(g) {}
    void debug(std::string_view text) override { append_debug_text(game_, text); }
    void store_int(std::string_view key, int value) override { game_.prefs().set_int(key, value); }
    void info(std::string_view text) override { game_.log().info(text); }

private:
    Game& game_;
};

template <class M> AdRecord& ad_state(M& m) { return m.ad_record(); }

template <class M> Routine run_dialog_page(M& m);
template <class M> Routine run_app_page(M& m);

// Start-up: the editor-set addresses with "{site}" filled in, the identifier forms and the
// first app page address, logged.
template <class M> void build_app_page_address(M& m) {
    const std::string& site = m.game().options().site_url;
    for (std::string* url : {&m.urlSETTING, &m.urlSETTING_DIALOG, &m.backup_urlSETTING, &m.backup_urlSETTING_DIALOG})
        *url = expand_site(*url, site);
    m.urlSETTING_awal = m.urlSETTING;
    m.package_urlSETTING = m.game().app().app_identifier();
    m.package_urlSETTINGreplace = dotless(m.package_urlSETTING);
    m.package_urlSETTINGmax39 = m.package_urlSETTINGreplace.substr(0, kMaxShortId);
    m.urlSETTING = app_page_address(m.urlSETTING_awal, m.backup_urlSETTING, m.package_urlSETTING, AppAddress::Short);
    append_debug_text(m.game(), "\n ganti www ke \n" + m.urlSETTING);
}

// The probe succeeded: the chain starts unless one is already under way.
template <class M> bool start_settings_chain(M& m) {
    if (m.settings_chain.running) {
        m.game().log().info("settings: a settings chain is already running; this probe starts no second one");
        return false;
    }
    m.settings_chain.running = true;
    m.start_routine("runSETTING_DIALOG", run_dialog_page(m));
    return true;
}

template <class M> void apply_offline_ids_if_live(M& m) {
    if (m.test_iklan_admob || m.test_iklan_unity) return;
    GameSettingsSink sink(m.game());
    apply_offline_ids(ad_state(m), sink);
    m.ADS_ACTIVE();
}

inline void log_retry(Game& g, std::string_view page, const HttpGet& req, int counter, float wait) {
    std::string line = "settings: ";
    line.append(page).append(" ").append(req.url()).append(" failed (").append(req.error()).append("); retry ");
    line.append(std::to_string(counter)).append(" in ").append(decimal_text(wait)).append(" s");
    g.log().info(line);
}

template <class M> Routine run_dialog_page(M& m) {
    SettingsChain& chain = m.settings_chain;
    const std::string url = m.urlSETTING_DIALOG;  // in force when this run started
    if (const float wait = std::exchange(chain.dialog_wait, 0.0f); wait > 0) co_await wait_unscaled(wait);
    const auto req = chain.dialog_request = m.game().http().get(url);
    co_await wait_for(*req);
    chain.dialog_request.reset();
    AdRecord& rec = ad_state(m);
    GameSettingsSink sink(m.game());
    if (!req->ok() && rec.refreshBLOGDIALOG <= kLastRetry) {
        sink.debug("\n load web blog dialog error - refresh " + std::to_string(rec.refreshBLOGDIALOG));
        rec.refreshBLOGDIALOG += 1;
        chain.dialog_wait = chain.dialog_spacing.failed(req->status() > 0);
        log_retry(m.game(), "dialog page", *req, rec.refreshBLOGDIALOG, chain.dialog_wait);
        m.start_routine("runSETTING_DIALOG", run_dialog_page(m));
        if (rec.refreshBLOGDIALOG == kDialogBackupMark) {
            sink.debug("\n ganti www ke backup \n");
            m.urlSETTING_DIALOG = m.backup_urlSETTING_DIALOG;
        }
        if (rec.refreshBLOGDIALOG == kDialogOfflineMark) apply_offline_ids_if_live(m);
        co_return;
    }
    if (req->ok()) chain.dialog_spacing.succeeded();
    else m.game().log().info("settings: dialog page " + url + " failed (" + req->error() + ") past its last retry; read as it came");

    m.texttosplitdialog = std::string(cut_page(req->text()));
    DialogPage page;
    parse_dialog_page(m.texttosplitdialog, page);
    m.STRINGSETTING_dialog.assign(page.lines.begin(), page.lines.end());
    if (page.valid) {
        ManagerFields mgr{m.internetharusaktifsave, m.iklan_HYBRID_INTER};
        apply_dialog_page(page, m.package_urlSETTING, rec, mgr, sink);
        m.internetharusaktifsave = mgr.internetharusaktifsave;
        m.iklan_HYBRID_INTER = mgr.iklan_HYBRID_INTER;
        m.start_routine("runSETTING", run_app_page(m));
    } else {
        m.game().log().info("settings: dialog page " + url + " has no validity word on line 0; banned mode");
        apply_invalid_page(rec, sink);
        m.ADS_ACTIVE();
        m.start_routine("runSETTING", run_app_page(m));
        sink.debug("\n start www ke \n" + m.urlSETTING);
    }
}

template <class M> Routine run_app_page(M& m) {
    SettingsChain& chain = m.settings_chain;
    const std::string url = m.urlSETTING;  // in force when this run started
    if (const float wait = std::exchange(chain.app_wait, 0.0f); wait > 0) co_await wait_unscaled(wait);
    const auto req = chain.app_request = m.game().http().get(url);
    co_await wait_for(*req);
    chain.app_request.reset();
    AdRecord& rec = ad_state(m);
    GameSettingsSink sink(m.game());
    if (!req->ok() && rec.refreshBLOG <= kLastRetry) {
        sink.debug("\n load web blog error - refresh " + std::to_string(rec.refreshBLOG));
        rec.refreshBLOG += 1;
        chain.app_wait = chain.app_spacing.failed(req->status() > 0);
        log_retry(m.game(), "app page", *req, rec.refreshBLOG, chain.app_wait);
        m.start_routine("runSETTING", run_app_page(m));
        auto move_to = [&](AppAddress form) {
            m.urlSETTING = app_page_address(m.urlSETTING_awal, m.backup_urlSETTING, m.package_urlSETTING, form);
            sink.debug((form == AppAddress::Backup ? "\n ganti www ke backup " : "\n ganti www ke \n") + m.urlSETTING);
        };
        switch (rec.refreshBLOG) {
            case kAppWholeMark: move_to(AppAddress::Whole); break;
            case kAppDatedMark: move_to(AppAddress::DatedShort); break;
            case kAppDottedMark: move_to(AppAddress::DatedDotted); break;
            case kAppBackupMark:
                apply_offline_ids_if_live(m);
                move_to(AppAddress::Backup);
                break;
            default: break;
        }
        co_return;
    }
    if (req->ok()) chain.app_spacing.succeeded();
    else m.game().log().info("settings: app page " + url + " failed (" + req->error() + ") past its last retry; read as it came");

    m.texttosplit = std::string(cut_page(req->text()));
    AppPage page;
    parse_app_page(m.texttosplit, page);
    m.STRINGSETTING.assign(page.lines.begin(), page.lines.end());
    if (page.valid) {
        apply_app_page(page, rec, sink);
        m.SHOW_DIALOG_IMAGE_ADS();
        ManagerFields mgr{m.internetharusaktifsave, m.iklan_HYBRID_INTER};
        apply_app_hybrid(page, mgr, sink);
        m.iklan_HYBRID_INTER = mgr.iklan_HYBRID_INTER;
    } else {
        m.game().log().info("settings: app page " + url + " has no validity word on line 0; banned mode");
        apply_invalid_page(rec, sink);
    }
    chain.running = false;
    m.ADS_ACTIVE();
}

}  // namespace kedai::settings
