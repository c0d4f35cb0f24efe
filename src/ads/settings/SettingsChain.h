#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/RetrySpacing.h"
#include "ads/settings/SettingsPage.h"
#include "engine/Routine.h"

// The settings chain of the ad manager: dialog page, then app page, then the networks, each
// page fetched with its retry counter, address marks and offline ids.
//
// Contract:
// - The chain owns the page addresses, the pages as read (each kept once, as its settings
//   text; the lines are views into it) and the manager fields the pages set. It calls out
//   only through its Host: HTTP, the ad record, the debug text, the store, the log, its two
//   routines ("runSETTING_DIALOG" and "runSETTING", run on the host) and two steps of the
//   manager (the networks' start, the image dialog).
// - Each routine owns its own request; at most one chain runs at a time (a probe that
//   succeeds meanwhile starts none and says so in the log).
// - A retry run takes the address in force when it is started, so an address mark reached
//   by a failure takes effect from the fetch after the next one.
// - Retries are spaced (RetrySpacing: where nothing answered, from 0.5 s doubling to 20 s,
//   reset by a page read; where the server answered with an error, 0.25 s). Waits are in
//   unscaled seconds, so a paused game still reads its settings. The frame never waits.

namespace kedai {
class Http;
class HttpGet;
}  // namespace kedai

namespace kedai::settings {

inline constexpr int kLastRetry = 299;  // a failure with the counter above this is read as the page
inline constexpr int kDialogBackupMark = 30, kDialogOfflineMark = 50;
inline constexpr int kAppWholeMark = 20, kAppDatedMark = 25, kAppDottedMark = 33, kAppBackupMark = 40;

class SettingsChain {
public:
    // What the chain reaches outside itself (the ad manager). SettingsSink: the debug text,
    // the preferences store and the system log.
    class Host : public SettingsSink {
    public:
        virtual Http& settings_http() = 0;
        virtual AdRecord& settings_record() = 0;
        virtual void start_settings_routine(std::string_view name, Routine routine) = 0;
        // A test flag of the manager is set (offline ids are then not applied).
        virtual bool ads_under_test() const = 0;
        // The manager's network start-up (ADS_ACTIVE) and image dialog (SHOW_DIALOG_IMAGE_ADS).
        virtual void settings_start_networks() = 0;
        virtual void settings_show_dialog() = 0;

    protected:
        ~Host() = default;
    };

    explicit SettingsChain(Host& host) : host_(host) {}
    SettingsChain(const SettingsChain&) = delete;
    SettingsChain& operator=(const SettingsChain&) = delete;

    // Start-up: the editor-set addresses with "{site}" filled in, the identifier forms and the
    // first app page address, logged.
    void build_app_page_address(std::string_view site_url, std::string_view app_identifier);
    // The probe succeeded: the chain starts unless one is already under way (then false).
    bool start();
    bool running() const { return running_; }

    // The pages as last read: their settings texts and lines.
    const std::string& app_text() const { return texttosplit_; }
    const std::string& dialog_text() const { return texttosplitdialog_; }
    const AppPage& app_page() const { return app_page_; }
    const DialogPage& dialog_page() const { return dialog_page_; }
    // Replace a page as if it had been read (scene fields, tests); lines join with line feeds.
    void set_app_text(std::string text);
    void set_dialog_text(std::string text);
    void set_app_lines(const std::vector<std::string>& lines);
    void set_dialog_lines(const std::vector<std::string>& lines);

    // Editor-set addresses ("{site}" allowed) and what start-up derives from them.
    std::string urlSETTING = "http://";
    std::string urlSETTING_DIALOG = "http://";
    std::string backup_urlSETTING = "http://";
    std::string backup_urlSETTING_DIALOG = "http://";
    std::string package_urlSETTING;
    std::string package_urlSETTINGreplace;
    std::string package_urlSETTINGmax39;
    std::string urlSETTING_awal = "http://";
    // The manager's own fields the pages set.
    ManagerFields fields;

    // The requests in flight (for hosts that wait on the network).
    const std::shared_ptr<HttpGet>& dialog_request() const { return dialog_request_; }
    const std::shared_ptr<HttpGet>& app_request() const { return app_request_; }

private:
    Routine run_dialog_page();
    Routine run_app_page();
    void apply_offline_ids_if_live();
    void log_retry(std::string_view page, const HttpGet& req, int counter, float wait);

    Host& host_;
    std::string texttosplit_, texttosplitdialog_;
    AppPage app_page_;
    DialogPage dialog_page_;
    bool running_ = false;
    std::shared_ptr<HttpGet> dialog_request_, app_request_;
    RetrySpacing dialog_spacing_, app_spacing_;
    float dialog_wait_ = 0, app_wait_ = 0;  // unscaled wait before the next run's fetch
};

}  // namespace kedai::settings
