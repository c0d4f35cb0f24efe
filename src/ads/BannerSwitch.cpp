/*
 * Turns the activation and deactivation of a scene object into banner requests. A switch copies
 * its size and alignment into the shared AdRecord and then raises show or hide flags there; it
 * never calls an ad network itself. Both events first check that the game is online and whether
 * the native banner takes over. The last component, nativeshowhide, is independent of this and
 * shows or hides an object on alternate activations.
 */
#include "ads/BannerSwitch.h"

#include "core/AdRecord.h"
#include "core/DebugLog.h"
#include "engine/Registry.h"

namespace kedai {

// Each setter writes all three flags, so choosing one clears the others. The checks run in order
// and the last one set wins: with size_SMALL and size_BIG both on, the record ends up with big. A
// group with nothing chosen keeps what the record held before.
void BannerSwitch::configure() {
    auto& ad = ctx<AdRecord>();
    auto set_size = [&](bool s, bool n, bool b) { ad.size_SMALL = s, ad.size_NORMAL = n, ad.size_BIG = b; };
    auto set_align = [&](bool l, bool c, bool r) { ad.posisi_LEFT = l, ad.posisi_CENTER = c, ad.posisi_RIGHT = r; };
    if (size_SMALL) set_size(true, false, false);
    if (size_NORMAL) set_size(false, true, false);
    if (size_BIG) set_size(false, false, true);
    if (posisi_LEFT) set_align(true, false, false);
    if (posisi_CENTER) set_align(false, true, false);
    if (posisi_RIGHT) set_align(false, false, true);
}

// True tells the caller to stop, leaving the record's layout and its show and hide flags
// untouched. That answer depends only on the first check; the later branches decide just what is
// logged.
bool BannerSwitch::native_banner_instead(bool activation) {
    auto& ad = ctx<AdRecord>();
    if (!has_native_switch() || !ad.WEB_BLOG_AKTIF || !ad.hybrid_native_banner) return false;
    if (!ad.aktifkan_banner_unityads) return true;
    // The first activation that gets this far is only remembered; from the second on, the lines
    // below are written. Deactivations neither use nor set the mark.
    if (activation && !sekaliINSTAL) {
        sekaliINSTAL = true;
        return true;
    }
    DebugLog& g = ctx<DebugLog>();
    const char* when = activation ? "enable" : "disable";
    if (activation ? onENABLE_SHOW_BOTTOM : onDISABLE_SHOW_BOTTOM)
        g.append(std::string("\non ") + when + " banner_KHUSUS_unity bottom called");
    if (activation ? onENABLE_SHOW_TOP : onDISABLE_SHOW_TOP)
        g.append(std::string("\non ") + when + " banner_KHUSUS_unity top called");
    if (activation ? onENABLE_HIDE : onDISABLE_HIDE) {
        g.append("\n unityads banner hide");
        g.append(std::string("\non ") + when + " banner_KHUSUS_unity hide called");
    }
    return true;
}

void BannerSwitch::on_enable() {
    auto& ad = ctx<AdRecord>();
    // The online check comes first and short-circuits, so an activation while offline does not use
    // up the first-activation mark in native_banner_instead.
    if (!ad.INTERNETSUDAHAKTIF || native_banner_instead(true)) return;
    // The layout goes into the record before any show flag is raised, so whoever acts on the flag
    // finds the right size and side.
    configure();
    DebugLog& g = ctx<DebugLog>();
    // The three requests are independent, and one activation can raise several of them.
    if (onENABLE_SHOW_BOTTOM) {
        ad.SHOW_Banner_BOTTOM = true;
        g.append("\non enable banner bottom called");
    }
    if (onENABLE_SHOW_TOP) {
        ad.SHOW_Banner_TOP = true;
        g.append("\non enable banner top called");
    }
    if (onENABLE_HIDE) {
        ad.HIDE_Banner = true;
        g.append("\non enable banner hide called");
    }
}

// Same order of checks as on_enable, but with the onDISABLE flags. The first log line is written
// even if none of them is set.
void BannerSwitch::on_disable() {
    auto& ad = ctx<AdRecord>();
    if (!ad.INTERNETSUDAHAKTIF || native_banner_instead(false)) return;
    configure();
    DebugLog& g = ctx<DebugLog>();
    g.append("\non disable called");
    if (onDISABLE_SHOW_TOP) {
        ad.SHOW_Banner_TOP = true;
        g.append("\non disable banner show");
    }
    if (onDISABLE_SHOW_BOTTOM) {
        ad.SHOW_Banner_BOTTOM = true;
        g.append("\non disable banner bottom");
    }
    if (onDISABLE_HIDE) {
        ad.HIDE_Banner = true;
        g.append("\non disable banner hide");
    }
}

// One list for the three component types below, so their field names can't drift apart. The
// template's body is in this source file, so a describe in another one could not instantiate it.
template <class C> void BannerSwitch::describe_fields(TypeBuilder<C>& t) {
    t.field("bannerView", &C::bannerView)
        .field("onENABLE_HIDE", &C::onENABLE_HIDE)
        .field("onENABLE_SHOW_TOP", &C::onENABLE_SHOW_TOP)
        .field("onENABLE_SHOW_BOTTOM", &C::onENABLE_SHOW_BOTTOM)
        .field("onDISABLE_HIDE", &C::onDISABLE_HIDE)
        .field("onDISABLE_SHOW_TOP", &C::onDISABLE_SHOW_TOP)
        .field("onDISABLE_SHOW_BOTTOM", &C::onDISABLE_SHOW_BOTTOM)
        .field("size_SMALL", &C::size_SMALL)
        .field("size_NORMAL", &C::size_NORMAL)
        .field("size_BIG", &C::size_BIG)
        .field("posisi_LEFT", &C::posisi_LEFT)
        .field("posisi_CENTER", &C::posisi_CENTER)
        .field("posisi_RIGHT", &C::posisi_RIGHT)
        .field("sekaliINSTAL", &C::sekaliINSTAL);
}

void ADMOBbanneronoff_biasa::describe(TypeBuilder<ADMOBbanneronoff_biasa>& t) { describe_fields(t); }
void ANYMINDbannerOnOff::describe(TypeBuilder<ANYMINDbannerOnOff>& t) { describe_fields(t); }
void admobbannerOnOff::describe(TypeBuilder<admobbannerOnOff>& t) { describe_fields(t); }

// Any value above 0 makes the next activation show the object; 3 acts here just as 1 would.
void nativeshowhide::on_start() { interval = 3; }

void nativeshowhide::on_enable() {
    const bool show = interval > 0;
    // Alternates between showing and hiding. From 3 the activations run: show and set 0, hide and
    // set 1, show and set 0. The step is taken even when the object is missing.
    interval = show ? 0 : interval + 1;
    if (Object* view = NATIBEGAMEOBJECT.get()) view->set_active(show);
    else log_missing("NATIBEGAMEOBJECT");
}

void nativeshowhide::describe(TypeBuilder<nativeshowhide>& t) {
    t.field("interval", &nativeshowhide::interval).field("NATIBEGAMEOBJECT", &nativeshowhide::NATIBEGAMEOBJECT);
}

}  // namespace kedai
