/*
 * Click handlers and per-frame updates for cloned ad panels and for texts and buttons on menu
 * screens. The components take their links, switches and counters from the shared AdRecord and
 * write the player's choices back there; what must outlast the run is also saved in prefs. Every
 * link goes out through open_panel_link, which checks it first. Handlers that close a panel do so
 * last, by destroying the object the component sits on.
 */
#include "ads/AdPanels.h"

#include "ads/settings/SettingsPage.h"
#include "core/AdRecord.h"
#include "core/StorePage.h"
#include "engine/Game.h"
#include "engine/Registry.h"

namespace kedai {

namespace {

// Slots count from 1, so a stored 0 can mean that no announcement has been shown yet. Slot 1 has
// its text at index 156 and its link at 157, slot 7 at 168 and 169.
constexpr int kAnnouncementSlots = 7;
// Texts of the dialog page's announcement slot k: line 154 + 2k, its link the line after.
constexpr std::size_t announcement_line(int slot) { return 154 + 2 * static_cast<std::size_t>(slot); }

std::string own_store_page(const Component& c) {
    return store_page_url(c.game().setting("store_url_prefix", std::string(kDefaultStorePagePrefix)),
                          c.game().app().app_identifier());
}

// A page with fewer lines gives an empty view instead of a read past the end. The view points into
// the record's own list, so use it before that list changes.
std::string_view dialog_line(const AdRecord& rec, std::size_t i) {
    const auto& l = rec.STRINGSETTING_dialogstatic;
    return i < l.size() ? std::string_view(l[i]) : std::string_view{};
}

}  // namespace

void open_panel_link(Component& c, std::string_view url) {
    // The addresses come from the ad record and the settings, so the check sits here, in the one
    // place all handlers pass through, and not in each of them.
    if (!settings::is_openable_link(url)) {
        c.log_info("ads: refused to open '" + std::string(url) + "': only http(s) and the store's address are opened");
        return;
    }
    c.game().app().open_url(url);
}

// Does nothing on panels without the flag. The offline count is cleared in the record and in prefs
// together, so the saved value can't bring the old count back.
void KLIK_setting::on_frame() {
    if (!ini_INTERNET_HARUSAKTIF || !ctx<AdRecord>().INTERNETSUDAHAKTIF) return;
    ctx<AdRecord>().count_internet_OFFLINE = 0;
    prefs().set_int("count_internet_OFFLINE", 0);
    world().destroy(object());
}

void KLIK_setting::KLIK_DIALOG_BIASA() {
    const AdRecord& rec = ctx<AdRecord>();
    // Without an active blog page the dialog has no link of its own to follow, so the app's store
    // page stands in. The conditional makes a temporary string that lives until the call returns,
    // which keeps the string_view parameter valid. The panel closes even if the link was refused.
    open_panel_link(*this, rec.WEB_BLOG_AKTIF ? rec.URL_SEMUA_DIALOG : own_store_page(*this));
    world().destroy(object());
}

void KLIK_setting::KLIK_DIALOG_BIASA2() {
    open_panel_link(*this, ctx<AdRecord>().URL_SEMUA_DIALOG);
    world().destroy(object());
}

// Unlike the two handlers above, this one leaves its panel open after the click.
void KLIK_setting::KLIK_DIALOG_BANNED() { open_panel_link(*this, ctx<AdRecord>().URL_SEMUA_DIALOG); }

void KLIK_setting::KLIK_RATEUS() {
    AdRecord& rec = ctx<AdRecord>();
    // Adds to the count instead of setting it, so two presses take 0 to 10 and then 20. It is
    // saved before the link is opened and therefore counts even when the link is refused.
    rec.SAVE_SUDAH_RATE += 10;
    prefs().set_int("SAVE_SUDAH_RATE", rec.SAVE_SUDAH_RATE);
    open_panel_link(*this, own_store_page(*this));
}

void KLIK_setting::KLIK_LEARNMORE() { open_panel_link(*this, ctx<AdRecord>().urlPRIVACYstatic); }
void KLIK_setting::KLIK_EXIT() { game().app().quit(); }
void KLIK_setting::KLIK_DESTROY_THIS() { world().destroy(object()); }

// Checks nothing itself: it resets both refresh counters and raises the flag in the record, as a
// request for whoever reads the record.
void KLIK_setting::KLIK_CHECKINTERNET() {
    AdRecord& rec = ctx<AdRecord>();
    rec.refreshCHECKINTERNET = 0;
    rec.refreshBLOG = 0;
    rec.CHECKINTERNETstatic = true;
}

void KLIK_setting::KLIK_ACCEPT_GDPR() {
    ctx<AdRecord>().npaValue = 0;
    prefs().set_int("npaValue", 0);
    world().destroy(object());
}

// Mirror of KLIK_ACCEPT_GDPR: 1 is stored for cancel, 0 for accept. The record serves the current
// run and prefs keeps the answer.
void KLIK_setting::KLIK_CANCEL_GDPR() {
    ctx<AdRecord>().npaValue = 1;
    prefs().set_int("npaValue", 1);
    world().destroy(object());
}

void KLIK_setting::describe(TypeBuilder<KLIK_setting>& t) {
    t.field("ini_INTERNET_HARUSAKTIF", &KLIK_setting::ini_INTERNET_HARUSAKTIF)
        .op("KLIK_DIALOG_BIASA", &KLIK_setting::KLIK_DIALOG_BIASA)
        .op("KLIK_DIALOG_BIASA2", &KLIK_setting::KLIK_DIALOG_BIASA2)
        .op("KLIK_DIALOG_BANNED", &KLIK_setting::KLIK_DIALOG_BANNED)
        .op("KLIK_RATEUS", &KLIK_setting::KLIK_RATEUS)
        .op("KLIK_LEARNMORE", &KLIK_setting::KLIK_LEARNMORE)
        .op("KLIK_EXIT", &KLIK_setting::KLIK_EXIT)
        .op("KLIK_DESTROY_THIS", &KLIK_setting::KLIK_DESTROY_THIS)
        .op("KLIK_CHECKINTERNET", &KLIK_setting::KLIK_CHECKINTERNET)
        .op("KLIK_ACCEPT_GDPR", &KLIK_setting::KLIK_ACCEPT_GDPR)
        .op("KLIK_CANCEL_GDPR", &KLIK_setting::KLIK_CANCEL_GDPR);
}

// Looks the text up afresh at each activation and stops before the slot counter moves if there is
// none. With both flags set, the dialog title is written last and replaces the announcement.
void TEXTpengumuman::on_enable() {
    text = Ref<Text>(get_component<Text>());
    Text* t = text.get();
    if (!t) return log_missing("text");
    AdRecord& rec = ctx<AdRecord>();
    if (INI_TEXT_BERJALAN) {
        rec.IKLAN_TEXT_interval = prefs().get_int("IKLAN_TEXT_interval", 0);
        if (rec.WEB_BLOG_AKTIF && rec.IKLAN_TEXT_AKTIF) {
            // Steps before showing and wraps after the last slot: 0 becomes 1, 6 becomes 7, 7
            // becomes 1. With the blog or the text ads switched off, the counter and the text stay
            // as they are.
            rec.IKLAN_TEXT_interval = rec.IKLAN_TEXT_interval < kAnnouncementSlots ? rec.IKLAN_TEXT_interval + 1 : 1;
            t->text = dialog_line(rec, announcement_line(rec.IKLAN_TEXT_interval));
            prefs().set_int("IKLAN_TEXT_interval", rec.IKLAN_TEXT_interval);
        }
    }
    if (INI_TEXT_DIALOG) t->text = rec.WEB_BLOG_AKTIF ? rec.JUDUL_SEMUA_DIALOG : "Download and play more funny games";
}

// Follows the slot number in the record, which all announcement texts share. The range check
// covers a click before any announcement was shown, when the slot is still 0. For slot 3 the text
// is at index 160, so the link opened is at 161.
void TEXTpengumuman::KLIK_IKLAN() {
    const AdRecord& rec = ctx<AdRecord>();
    const int slot = rec.IKLAN_TEXT_interval;
    if (slot < 1 || slot > kAnnouncementSlots) return;
    open_panel_link(*this, dialog_line(rec, announcement_line(slot) + 1));
}

void TEXTpengumuman::describe(TypeBuilder<TEXTpengumuman>& t) {
    t.field("INI_TEXT_BERJALAN", &TEXTpengumuman::INI_TEXT_BERJALAN)
        .field("INI_TEXT_DIALOG", &TEXTpengumuman::INI_TEXT_DIALOG)
        .field("text", &TEXTpengumuman::text)
        .op("KLIK_IKLAN", &TEXTpengumuman::KLIK_IKLAN);
}

// A button assigned beforehand is kept. A missing one is logged only when this app is the promoted
// one, since only then does the button have to be disabled.
void ButtonPROMOSI::on_start() {
    if (!btn.get()) btn = Ref<Button>(get_component<Button>());
    if (game().app().app_identifier() != PACKAGE1) return;
    if (Button* b = btn.get()) b->interactable = false;
    else log_missing("btn");
}

void ButtonPROMOSI::BUTTONCLICK() {
    open_panel_link(*this, store_page_url(game().setting("store_url_prefix", std::string(kDefaultStorePagePrefix)), PACKAGE1));
}

void ButtonPROMOSI::BUTTON_MOREAPP() {
    open_panel_link(*this, game().setting("store_url_prefix", std::string(kDefaultStorePagePrefix)) +
                               "/store/apps/dev?id=" + game().setting("developer_id", "0"));
}

void ButtonPROMOSI::describe(TypeBuilder<ButtonPROMOSI>& t) {
    t.field("PACKAGE1", &ButtonPROMOSI::PACKAGE1)
        .field("btn", &ButtonPROMOSI::btn)
        .op("BUTTONCLICK", &ButtonPROMOSI::BUTTONCLICK)
        .op("BUTTON_MOREAPP", &ButtonPROMOSI::BUTTON_MOREAPP);
}

void TEXTDEBUG::on_frame() {
    // The lookup is repeated each frame until a text is found; after that the reference is reused
    // and the whole log text is copied again every frame.
    if (!text.get()) text = Ref<Text>(get_component<Text>());
    if (Text* t = text.get()) t->text = ctx<AdRecord>().Debugtext;
}

void TEXTDEBUG::describe(TypeBuilder<TEXTDEBUG>& t) { t.field("text", &TEXTDEBUG::text); }

void register_ad_panel_components(Registry& r) {
    r.add<KLIK_setting>("KLIK_setting");
    r.add<TEXTpengumuman>("TEXTpengumuman");
    r.add<ButtonPROMOSI>("ButtonPROMOSI");
    r.add<TEXTDEBUG>("TEXTDEBUG");
}

}  // namespace kedai
