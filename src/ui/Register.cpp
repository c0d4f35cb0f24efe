/*
 * Ties each ui component class to a string name in the registry it is given. A new component of
 * this module needs both its include and a line here.
 */
#include "engine/Registry.h"
#include "ui/Deaktif_timer2.h"
#include "ui/DontDestroyAudio.h"
#include "ui/DontDestroyMUSIC.h"
#include "ui/KecepatanAnim.h"
#include "ui/Rigidbody2D.h"
#include "ui/UItext.h"
#include "ui/UItexttimerscore.h"
#include "ui/aktiflevelberapa.h"
#include "ui/animatorDETECT.h"
#include "ui/animreset.h"
#include "ui/backbutton.h"
#include "ui/btnSELECTLEVEL.h"
#include "ui/btn_destroy.h"
#include "ui/creditbutton.h"
#include "ui/deaktiftimer.h"
#include "ui/deaktive.h"
#include "ui/hsvcontrolmaterial.h"
#include "ui/interval_animation.h"
#include "ui/mainmenu.h"
#include "ui/newAnimMeshRandom.h"
#include "ui/panelselectlevel.h"
#include "ui/resetanim.h"
#include "ui/sadetikhilang.h"
#include "ui/starcoroutineaktif.h"

namespace kedai {

// The component types of this module, each under its own name.
void register_ui_components(Registry& r) {
    // The names are separate string literals, so renaming a class does not change the name it is
    // registered under.
    r.add<mainmenu>("mainmenu");
    r.add<creditbutton>("creditbutton");
    r.add<backbutton>("backbutton");
    r.add<btn_destroy>("btn_destroy");
    r.add<UItext>("UItext");
    r.add<UItexttimerscore>("UItexttimerscore");
    r.add<aktiflevelberapa>("aktiflevelberapa");
    r.add<panelselectlevel>("panelselectlevel");
    r.add<btnSELECTLEVEL>("btnSELECTLEVEL");
    // This player and the music player are separate types made from one template, each with its
    // own flags, so the first of each kind survives on its own.
    r.add<DontDestroyAudio>("DontDestroyAudio");
    r.add<DontDestroyMUSIC>("DontDestroyMUSIC");
    // Deaktif_timer2 looks for this body on its own object, so a coin or ammo pickup needs both
    // components.
    r.add<Rigidbody2D>("Rigidbody2D");
    r.add<deaktiftimer>("deaktiftimer");
    r.add<Deaktif_timer2>("Deaktif_timer2");
    r.add<deaktive>("deaktive");
    r.add<sadetikhilang>("sadetikhilang");
    r.add<starcoroutineaktif>("starcoroutineaktif");
    r.add<animreset>("animreset");
    r.add<resetanim>("resetanim");
    r.add<interval_animation>("interval_animation");
    r.add<KecepatanAnim>("KecepatanAnim");
    r.add<animatorDETECT>("animatorDETECT");
    r.add<newAnimMeshRandom>("newAnimMeshRandom");
    r.add<hsvcontrolmaterial>("hsvcontrolmaterial");
}

}  // namespace kedai
