#pragma once
#include <string_view>

namespace kedai {

// Movement, look and animation flags of the top-down character, written by the touch pads
// and the keyboard and read by the top-down controller. All false / zero at launch.
struct TopDownControls {
    bool mati = false;                  // the character is dead
    bool warningdekat = false;          // an enemy is near; lowered every frame
    bool gerakmaju = false;             // move forward
    bool gerakmundur = false;           // move back
    bool gerakkiri = false;             // move left
    bool gerakkanan = false;            // move right
    float SpeedUpkirikanan = 0.0f;      // horizontal look speed
    float SpeedUpatasbawah = 0.0f;      // vertical look speed
    float SpeedUpkirikananslow = 0.0f;  // look speed factor
    bool bisagerak = false;             // the character may move
    bool KANAN = false;                 // look right
    bool KIRI = false;                  // look left
    bool ATAS = false;                  // look up
    bool BAWAH = false;                 // look down
    bool ATTACK1 = false;               // attack request
    bool SPECIALATTACK1 = false;        // special attack request
    bool analogtersentuh = false;       // the analog pad is touched
    bool analogfast = false;            // fast analog mode
    bool analogslow = false;            // slow analog mode
    bool TEMBAKANIM = false;            // request: play the attack animation
    bool SIAPTEMBAKANIM = false;        // request: toggle the ready-to-attack animation

    // Calls v(name, field) for every field in declaration order.
    template <class V> void visit(V&& v) { visit_fields(*this, v); }
    template <class V> void visit(V&& v) const { visit_fields(*this, v); }

private:
    template <class Self, class V> static void visit_fields(Self& s, V& v) {
        using namespace std::string_view_literals;
        v("mati"sv, s.mati);
        v("warningdekat"sv, s.warningdekat);
        v("gerakmaju"sv, s.gerakmaju);
        v("gerakmundur"sv, s.gerakmundur);
        v("gerakkiri"sv, s.gerakkiri);
        v("gerakkanan"sv, s.gerakkanan);
        v("SpeedUpkirikanan"sv, s.SpeedUpkirikanan);
        v("SpeedUpatasbawah"sv, s.SpeedUpatasbawah);
        v("SpeedUpkirikananslow"sv, s.SpeedUpkirikananslow);
        v("bisagerak"sv, s.bisagerak);
        v("KANAN"sv, s.KANAN);
        v("KIRI"sv, s.KIRI);
        v("ATAS"sv, s.ATAS);
        v("BAWAH"sv, s.BAWAH);
        v("ATTACK1"sv, s.ATTACK1);
        v("SPECIALATTACK1"sv, s.SPECIALATTACK1);
        v("analogtersentuh"sv, s.analogtersentuh);
        v("analogfast"sv, s.analogfast);
        v("analogslow"sv, s.analogslow);
        v("TEMBAKANIM"sv, s.TEMBAKANIM);
        v("SIAPTEMBAKANIM"sv, s.SIAPTEMBAKANIM);
    }
};

}  // namespace kedai
