#pragma once
#include <string>

#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// Button handlers of the menus and in-game overlays: scene changes, restart, interstitial
// requests, revive, links, the sound-effect mute flag and quitting.
class mainmenu : public Component {
public:
    std::string gantiscenestring;
    std::string MAP1;
    std::string MAP2;
    std::string MAP3;
    std::string MAP4;
    bool GANTIsceneotomatis = false;
    bool gantiscene = false;
    bool selectlevel = false;
    bool restart = false;

    // With GANTIsceneotomatis, each activation loads gantiscenestring after 2.5 s.
    void on_enable() override;

    void GANTI_SCENE();
    void RESTART_SCENE();
    void GANTI_MAP1();
    void GANTI_MAP2();
    void GANTI_MAP3();
    void GANTI_MAP4();
    void SHOWINTER();
    void SHOW_INTERVAL_INTER();
    void KLIK_TAPTOCONTINUE();
    void KLIK_TRYAGAIN_BANGKIT();
    void KLIK_DESTROY_THIS();
    void KLIK_YOUTUBE();
    void MUTE_SOUND();
    void PLAY_SOUND();
    void RATEUS();
    void EXIT();

    // Waits 0.15 s, then acts on the flags as they are at that moment.
    Routine gantidelay();
    Routine gantidelayotomatis();

    static void describe(TypeBuilder<mainmenu>& t);
};

}  // namespace kedai
