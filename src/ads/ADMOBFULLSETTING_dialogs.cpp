/*
 * Reacts to scene loads and button presses with picture dialogs, rating prompts and links. After a
 * scene load with the connection up, a review may be started and a dialog chosen from the settings
 * pages. The choice leaves title and link in the ad record and the picture address in urlGAMBAR; a
 * routine then downloads the picture and opens the panel only once it is usable. The buttons act
 * later on the stored link, and links leave through open_link. The dialog rotation and the review
 * and rating counters are written to the preferences, so they carry over to later runs.
 */
#include "ads/ADMOBFULLSETTING.h"

#include "ads/settings/SettingsPage.h"
#include "core/AdNetworks.h"
#include "core/AdRecord.h"
#include "core/ReviewService.h"
#include "core/StorePage.h"
#include "engine/Game.h"
#include "engine/Registry.h"

// The ad manager's image dialogs, rating prompt, in-app review and its small buttons.

namespace kedai {

namespace {

constexpr int kDialogSlots = 10;
// Used only to decide whether scaling is logged; that message spells out 1000x500 itself, so
// change both together.
constexpr int kDialogWidth = 1000, kDialogHeight = 500;  // the frame every picture is shown in

// The match is case-sensitive, which is why scene names are tested in lower and upper case; a
// scene named "Game" matches neither.
bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

std::string_view line_of(const settings::Page& page, std::size_t i) { return page.line(i); }

}  // namespace

// Link texts come from the settings pages, so the check sits here once for the buttons that use
// them. A refusal only logs; the caller is not told.
void ADMOBFULLSETTING::open_link(std::string_view url) {
    if (!settings::is_openable_link(url)) {
        log_info("ads: refused to open '" + std::string(url) + "': only http(s) and the store's address are opened");
        return;
    }
    game().app().open_url(url);
}

std::string ADMOBFULLSETTING::store_page() const {
    return store_page_url(game().setting("store_url_prefix", std::string(kDefaultStorePagePrefix)),
                          game().app().app_identifier());
}

void ADMOBFULLSETTING::OnSceneLoaded(const std::string& scene_name) {
    AdRecord& rec = ctx<AdRecord>();
    if (rec.INTERNETSUDAHAKTIF) {
        if (QUEST_JAM_AKTIF) {
            if (Object* b = Btn_questjam.get())
                b->set_active(contains(scene_name, "gameplay") || contains(scene_name, "GAMEPLAY") ||
                              contains(scene_name, "game") || contains(scene_name, "GAME"));
            else log_missing("Btn_questjam");
        }
        APP_REVIEW_REQUEST();
        if (rec.WEB_BLOG_AKTIF) SHOW_DIALOG_IMAGE_ADS();
    }
    // A scene left while paused would otherwise start frozen. Other time scales are kept.
    if (game().time().time_scale() == 0) game().time().set_time_scale(1);
    rec.HIDE_Banner = true;
    rec.Debugtext.clear();
    debug("\n GANTI SCENE HIDE BANNER");
    // KLIK_RATEUS makes this value positive, which ends the prompts for good as long as it stays
    // so.
    if (rec.SAVE_SUDAH_RATE > 0) return;
    // Counting from 0, two loads raise the counter to 1 and 2, and the third shows the prompt and
    // starts over.
    if (rec.count_REFRESH_SCENE < 2) {
        rec.count_REFRESH_SCENE += 1;
        debug("\n count_REFRESH_SCENE +1");
    } else {
        clone_here(PANELRATEUS, "PANELRATEUS");
        rec.count_REFRESH_SCENE = 0;
    }
}

// The stored number is clamped to slots 1 to 10 before use. With 9 the slot is 9 and 10 is stored;
// with 10 the slot is 10 and 1 is stored; an out-of-range 12 gives slot 10 and then 1.
int ADMOBFULLSETTING::take_dialog_slot() {
    const int slot = randomdialogGAMBAR <= 1 ? 1 : std::min(randomdialogGAMBAR, kDialogSlots);
    randomdialogGAMBAR = randomdialogGAMBAR > 9 ? 1 : randomdialogGAMBAR + 1;
    prefs().set_int("randomdialogGAMBAR", randomdialogGAMBAR);
    return slot;
}

// The tests run from weakest to strongest: each later match replaces the title line chosen before
// it, so the app page's fixed dialog wins over everything on the dialog page.
void ADMOBFULLSETTING::SHOW_DIALOG_IMAGE_ADS() {
    AdRecord& rec = ctx<AdRecord>();
    const settings::Page& d = settings_chain.dialog_page();
    const std::string_view app_id = game().app().app_identifier();
    std::size_t title = 0;  // the chosen dialog's title line; link and image follow it
    const settings::Page* from = &d;
    if (contains(line_of(d, 10), "dialogbiasa=true")) {
        if (!contains(line_of(d, 15), app_id)) {
            dialog_biasa_aktif = true;
            title = 11;
        } else {
            dialog_khusus_aktif = true;
            title = 23 + 4 * static_cast<std::size_t>(take_dialog_slot());
        }
    }
    if (rec.KEBANNED && contains(line_of(d, 20), "dialogbanned=true")) {
        dialog_banned_aktif = true;
        title = 21;
    }
    // Takes a slot of its own, so if the branch above took one too, the rotation moves on by two
    // in this call.
    if (contains(line_of(d, 25), "dialograndom=true")) title = 23 + 4 * static_cast<std::size_t>(take_dialog_slot());
    if (contains(line_of(settings_chain.app_page(), 33), "dialogfix=true")) {
        from = &settings_chain.app_page();
        title = 34;
    }
    // Zero means nothing was chosen. The earlier texts and address then stay, and the routine
    // below fetches the previous picture again.
    if (title > 0) {
        rec.JUDUL_SEMUA_DIALOG = line_of(*from, title);
        rec.URL_SEMUA_DIALOG = line_of(*from, title + 1);
        urlGAMBAR = line_of(*from, title + 2);
    }
    // Ends a download still running, so an older picture cannot open the panel after a newer
    // choice.
    stop_routines("SHOW_DIALOG_GAMBAR_1");
    start_routine("SHOW_DIALOG_GAMBAR_1", SHOW_DIALOG_GAMBAR_1());
}

Routine ADMOBFULLSETTING::SHOW_DIALOG_GAMBAR_1() {
    // No dialog chosen yet in this run: nothing to fetch.
    if (urlGAMBAR.empty()) co_return;
    const std::string url = urlGAMBAR;
    dialog_image_request = game().http().get(url);
    // This second owner keeps the request, and the picture inside it, alive after the member is
    // reset.
    const auto req = dialog_image_request;
    co_await wait_for(*req);
    dialog_image_request.reset();
    if (!req->ok()) {
        log_info("ads: dialog picture " + url + " failed (" + req->error() + "); the dialog stays closed");
        co_return;
    }
    const DecodedImage* picture = req->image();
    if (!picture) {
        log_info("ads: dialog picture " + url + " is no usable picture (" + req->image_error() + "); the dialog stays closed");
        co_return;
    }
    // Looked up only after the wait, because the scene and its objects may have changed during the
    // download.
    Image* image = dialogGAMBAR.get();
    Object* panel = Panel_Dialog_Gambar.get();
    if (!image || !panel) {
        log_missing(!image ? "dialogGAMBAR" : "Panel_Dialog_Gambar");
        co_return;
    }
    // The sprite covers the dialog's frame whatever size the picture came in.
    image->sprite = url + " " + std::to_string(picture->width) + "x" + std::to_string(picture->height);
    // The decoded picture belongs to the request, which ends with this routine, so the manager
    // keeps its own copy.
    dialog_picture = std::make_shared<const DecodedImage>(*picture);
    dialog_picture_sprite = image->sprite;
    if (picture->width != kDialogWidth || picture->height != kDialogHeight)
        log_info("ads: dialog picture " + url + " is " + std::to_string(picture->width) + "x" + std::to_string(picture->height) +
                 ", shown scaled into the 1000x500 frame");
    // Comes last, so no failed download, bad picture or missing reference opens the panel.
    panel->set_active(true);
}

// Works in turns: a counter of 0 is set to 1 and this load is skipped; the next load starts the
// review. Success puts it back to 0, while a failure leaves it at 1, so the following load tries
// again.
void ADMOBFULLSETTING::APP_REVIEW_REQUEST() {
    count_INAPP_REVIEW = prefs().get_int("count_INAPP_REVIEW", count_INAPP_REVIEW);
    if (count_INAPP_REVIEW <= 0) {
        count_INAPP_REVIEW = 1;
        prefs().set_int("count_INAPP_REVIEW", count_INAPP_REVIEW);
        return;
    }
    reviewManager = &ctx<AdNetworks>().review();
    stop_routines("SHOW_INAPP_REVIEW");
    start_routine("SHOW_INAPP_REVIEW", SHOW_INAPP_REVIEW());
}

Routine ADMOBFULLSETTING::SHOW_INAPP_REVIEW() {
    co_await wait_seconds(1.0f);
    // Joins a callback to the routine: the callback fills it in and the wait polls done(). It is
    // shared with the callback, so an answer arriving after the routine was stopped still writes
    // to a live object.
    struct Step final : Pollable {
        bool finished = false;
        std::optional<std::string> error;
        std::shared_ptr<ReviewInfo> info;
        bool done() const override { return finished; }
    };
    auto request = std::make_shared<Step>();
    reviewManager->RequestReviewFlow([request](std::shared_ptr<ReviewInfo> info, std::optional<std::string> error) {
        request->info = std::move(info);
        request->error = std::move(error);
        request->finished = true;
    });
    co_await wait_for(*request);
    if (request->error) co_return;
    playReviewInfo = request->info;
    auto launch = std::make_shared<Step>();
    reviewManager->LaunchReviewFlow(playReviewInfo, [launch](std::optional<std::string> error) {
        launch->error = std::move(error);
        launch->finished = true;
    });
    co_await wait_for(*launch);
    playReviewInfo.reset();
    if (launch->error) co_return;
    // Reached only when both request and launch ended without an error.
    count_INAPP_REVIEW = 0;
    prefs().set_int("count_INAPP_REVIEW", 0);
}

void ADMOBFULLSETTING::KLIK_GIALOG_GAMBAR() { open_link(ctx<AdRecord>().URL_SEMUA_DIALOG); }

// For the banned dialog, cancelling opens the link as well and the panel stays up.
void ADMOBFULLSETTING::KLIK_CANCEL_GIALOG_GAMBAR() {
    if (dialog_banned_aktif) return open_link(ctx<AdRecord>().URL_SEMUA_DIALOG);
    if (Object* panel = Panel_Dialog_Gambar.get()) panel->set_active(false);
    else log_missing("Panel_Dialog_Gambar");
}

void ADMOBFULLSETTING::KLIK_DIALOG_BIASA() {
    if (ctx<AdRecord>().WEB_BLOG_AKTIF) open_link(ctx<AdRecord>().URL_SEMUA_DIALOG);
    else open_link(store_page());
}

void ADMOBFULLSETTING::KLIK_DIALOG_BIASA2() { open_link(ctx<AdRecord>().URL_SEMUA_DIALOG); }
void ADMOBFULLSETTING::KLIK_DIALOG_BANNED() { open_link(ctx<AdRecord>().URL_SEMUA_DIALOG); }

void ADMOBFULLSETTING::KLIK_RATEUS() {
    AdRecord& rec = ctx<AdRecord>();
    // From 0 this gives 10, and any positive value stops the rating prompt in OnSceneLoaded. It
    // counts the press, before the store page opens, not an actual rating.
    rec.SAVE_SUDAH_RATE += 10;
    prefs().set_int("SAVE_SUDAH_RATE", rec.SAVE_SUDAH_RATE);
    open_link(store_page());
}

void ADMOBFULLSETTING::KLIK_YOUTUBE() { open_link(ctx<AdRecord>().link_YOUTUBE); }
void ADMOBFULLSETTING::KLIK_EXIT() { game().app().quit(); }

void ADMOBFULLSETTING::KLIK_CHECKINTERNET() {
    stop_routines("checkINTERNET");  // one probe at a time, as the frame loop's request does
    start_routine("checkINTERNET", checkINTERNET());
    ctx<AdRecord>().refreshCHECKINTERNET = 0;
    ctx<AdRecord>().refreshBLOG = 0;
}

// A reload runs the scene-load steps again, so it also counts towards the next rating prompt.
void ADMOBFULLSETTING::KLIK_REFRESH_SCENE() { world().load_scene(world().scene_name()); }

void ADMOBFULLSETTING::KLIK_SHOW_ALL_HTTPTEXT() {
    // Replaces the debug log instead of appending to it; the dialog page's text comes first.
    ctx<AdRecord>().Debugtext = settings_chain.dialog_text() + "\n\n\n" + settings_chain.app_text();
    tambahan_textlenght = 6000;
}

void ADMOBFULLSETTING::KLIK_SHOW_INSPECTOR() {
    const AdRecord& rec = ctx<AdRecord>();
    std::string t = "iklan_HYBRID_INTER=";
    t += settings_chain.fields.iklan_HYBRID_INTER ? "True" : "False";
    // Ends each line after its value; the hybrid flag above has no line break, so it shares a line
    // with the game id.
    auto line = [&](std::string_view label, const std::string& value) { t.append(label).append(value).append("\n"); };
    line(" _gameIdUnity = ", rec.gameIdUnity);
    line(" count_internet_OFFLINE = ", std::to_string(rec.count_internet_OFFLINE));
    line(" SAVE_SUDAH_RATE = ", std::to_string(rec.SAVE_SUDAH_RATE));
    line(" count_REFRESH_SCENE = ", std::to_string(rec.count_REFRESH_SCENE));
    line(" count_INAPP_REVIEW = ", std::to_string(count_INAPP_REVIEW));
    line(" BannerAdUnitID = ", rec.BannerAdUnitID);
    line(" InterAdUnitID = ", rec.InterAdUnitID);
    line(" NativeAdUnitID = ", rec.NativeAdUnitID);
    line(" RewardAdUnitID = ", rec.RewardAdUnitID);
    debug(t);
}

void ADMOBFULLSETTING::KLIK_CLEAR_TEXT() { ctx<AdRecord>().Debugtext = "clear\n"; }

// The strings are the names the operations are registered under, so renaming a method must leave
// them as they are.
void ADMOBFULLSETTING::describe_dialogs(TypeBuilder<ADMOBFULLSETTING>& t) {
    t.op("KLIK_GIALOG_GAMBAR", &ADMOBFULLSETTING::KLIK_GIALOG_GAMBAR)
        .op("KLIK_CANCEL_GIALOG_GAMBAR", &ADMOBFULLSETTING::KLIK_CANCEL_GIALOG_GAMBAR)
        .op("KLIK_DIALOG_BIASA", &ADMOBFULLSETTING::KLIK_DIALOG_BIASA)
        .op("KLIK_DIALOG_BIASA2", &ADMOBFULLSETTING::KLIK_DIALOG_BIASA2)
        .op("KLIK_DIALOG_BANNED", &ADMOBFULLSETTING::KLIK_DIALOG_BANNED)
        .op("KLIK_RATEUS", &ADMOBFULLSETTING::KLIK_RATEUS)
        .op("KLIK_YOUTUBE", &ADMOBFULLSETTING::KLIK_YOUTUBE)
        .op("KLIK_EXIT", &ADMOBFULLSETTING::KLIK_EXIT)
        .op("KLIK_CHECKINTERNET", &ADMOBFULLSETTING::KLIK_CHECKINTERNET)
        .op("KLIK_REFRESH_SCENE", &ADMOBFULLSETTING::KLIK_REFRESH_SCENE)
        .op("KLIK_SHOW_ALL_HTTPTEXT", &ADMOBFULLSETTING::KLIK_SHOW_ALL_HTTPTEXT)
        .op("KLIK_SHOW_INSPECTOR", &ADMOBFULLSETTING::KLIK_SHOW_INSPECTOR)
        .op("KLIK_CLEAR_TEXT", &ADMOBFULLSETTING::KLIK_CLEAR_TEXT);
}

}  // namespace kedai
