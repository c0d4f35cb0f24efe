#pragma once
#include <string>

#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;
class Slider;
class Text;

// Level countdown text: "0" + minutes, then ":" or ":0" + seconds (70 -> "01:10", 600 -> "010:00");
// a value below 0 shows "00:00".
std::string countdown_text(int timer);
// Elapsed and best times: "0" before minutes up to 9, ":0" before seconds up to 9 ("03:07", "12:45").
std::string elapsed_text(int minutes, int seconds);

// One HUD text; each switch adds one display (redrawn every frame), the level countdown,
// the revive countdown or the look-sensitivity slider.
class UItext : public Component {
public:
    bool iniTIMER = false;
    bool saveDEAD = false;
    bool saveSCOREtimer = false;
    bool saveHIGHSCOREDEAD = false;
    bool saveHIGHSCOREtimer = false;
    bool iniUANG = false;
    bool initextREVIVE = false;
    bool initext_LEVELBERAPA = false;
    bool iniSENSITIVE = false;
    Ref<Text> text;
    Ref<Slider> slider;
    int minutes = 0;
    int seconds = 0;
    int hitungmundur = 4;  // revive countdown in seconds

    // Looks up the elements and (re)starts the countdown routines; money (iniUANG) and the
    // sensitivity (iniSENSITIVE) are read from the store first.
    void on_enable() override;
    // Redraws every switched-on display; the slider writes the sensitivity (and stores it).
    void on_frame() override;

    // Every second: the level countdown `timer` goes down by one until it reaches 0. Reaching 0
    // stops the countdown at 00:00 and does nothing else: the level plays on, nothing is lost.
    Routine mulaitimer();
    // Every second: hitungmundur goes down; at 0 the player is revived and it restarts at 4.
    Routine mulairevive();

    static void describe(TypeBuilder<UItext>& t);

private:
    bool shows_text() const;
    bool text_missing_logged_ = false;
};

}  // namespace kedai
