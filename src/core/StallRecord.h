#pragma once
#include <string_view>

namespace kedai {

// The food stall's shared state: money, stock, upgrade levels, outfits, customer counters
// and the day clock. Holds the fresh-install values until PlayerInventory loads the store.
struct StallRecord {
    bool pakaiTOGE = false;             // extra bean sprouts chosen for the next bowl
    bool pakaiBIHUN = false;            // extra rice vermicelli chosen
    bool pakaiMIE = false;              // extra noodles chosen
    bool pakaiPANGSIT = false;          // extra dumplings chosen
    bool sudahpakaiTOGE = false;        // the last cooked bowl contains sprouts
    bool sudahpakaiBIHUN = false;       // the last cooked bowl contains vermicelli
    bool sudahpakaiMIE = false;         // the last cooked bowl contains noodles
    bool sudahpakaiPANGSIT = false;     // the last cooked bowl contains dumplings
    int UANG = 0;                       // the player's money
    int stokBAKSO1 = 10;                // stock of meatball kind 1
    int stokBAKSO2 = 2;                 // stock of meatball kind 2
    int stokBAKSO3 = 2;                 // stock of meatball kind 3
    int stokBAKSO4 = 2;                 // stock of meatball kind 4
    int stokBAKSO5 = 2;                 // stock of meatball kind 5
    int stokBAKSO6 = 2;                 // stock of meatball kind 6
    int stokTOGE = 15;                  // bean sprout portions in stock
    int stokBIHUN = 15;                 // vermicelli portions in stock
    int stokMIE = 15;                   // noodle portions in stock
    int stokPANGSIT = 15;               // dumpling portions in stock
    bool RESETKURSINPC = false;         // seat-reset request for customers
    int tambahanhargaBAKSO = 0;         // price addition of the chosen extras, 1000 each
    int iniBAKSONOMORBERAPA = 0;        // meatball kind (1..6) of the bowl being cooked
    int BAKSOSUDAHLEVELBERAPA = 1;      // meatball level = kinds on the menu (1..6)
    int KECEPATANMASAKLEVELBERAPA = 1;  // cooking-speed level (1..6)
    int MEJALEVELBERAPA = 1;            // table level (1..4)
    int hargaBAKSOyangdipilih = 0;      // price of the selected bowl
    int totalhargaNOTA = 0;             // total of the bill
    int randombajuNPC = 0;              // outfit variant (1..5) of the person being spawned
    int jumlahPEMBELI = 0;              // customers now in the stall
    int maksimaljumlahPEMBELI = 0;      // most customers allowed at once
    int JAM = 0;                        // clock hour (0..24)
    int JAMSORE = 0;                    // afternoon light level, counts down from 12
    int MENIT = 0;                      // clock minute (0..59)
    float intensitascahaya = 0.0f;      // ambient light intensity
    int skinPLAYER = 1;                 // outfit the player wears (1..12)
    int maksimalSKINPLAYER = 1;         // highest outfit unlocked (1..12)
    int intervalINTER = 0;              // the menu's interstitial pacing counter, stepped by sleeping

    // Calls v(name, field) for every field in declaration order.
    template <class V> void visit(V&& v) { visit_fields(*this, v); }
    template <class V> void visit(V&& v) const { visit_fields(*this, v); }

private:
    template <class Self, class V> static void visit_fields(Self& s, V& v) {
        using namespace std::string_view_literals;
        v("pakaiTOGE"sv, s.pakaiTOGE);
        v("pakaiBIHUN"sv, s.pakaiBIHUN);
        v("pakaiMIE"sv, s.pakaiMIE);
        v("pakaiPANGSIT"sv, s.pakaiPANGSIT);
        v("sudahpakaiTOGE"sv, s.sudahpakaiTOGE);
        v("sudahpakaiBIHUN"sv, s.sudahpakaiBIHUN);
        v("sudahpakaiMIE"sv, s.sudahpakaiMIE);
        v("sudahpakaiPANGSIT"sv, s.sudahpakaiPANGSIT);
        v("UANG"sv, s.UANG);
        v("stokBAKSO1"sv, s.stokBAKSO1);
        v("stokBAKSO2"sv, s.stokBAKSO2);
        v("stokBAKSO3"sv, s.stokBAKSO3);
        v("stokBAKSO4"sv, s.stokBAKSO4);
        v("stokBAKSO5"sv, s.stokBAKSO5);
        v("stokBAKSO6"sv, s.stokBAKSO6);
        v("stokTOGE"sv, s.stokTOGE);
        v("stokBIHUN"sv, s.stokBIHUN);
        v("stokMIE"sv, s.stokMIE);
        v("stokPANGSIT"sv, s.stokPANGSIT);
        v("RESETKURSINPC"sv, s.RESETKURSINPC);
        v("tambahanhargaBAKSO"sv, s.tambahanhargaBAKSO);
        v("iniBAKSONOMORBERAPA"sv, s.iniBAKSONOMORBERAPA);
        v("BAKSOSUDAHLEVELBERAPA"sv, s.BAKSOSUDAHLEVELBERAPA);
        v("KECEPATANMASAKLEVELBERAPA"sv, s.KECEPATANMASAKLEVELBERAPA);
        v("MEJALEVELBERAPA"sv, s.MEJALEVELBERAPA);
        v("hargaBAKSOyangdipilih"sv, s.hargaBAKSOyangdipilih);
        v("totalhargaNOTA"sv, s.totalhargaNOTA);
        v("randombajuNPC"sv, s.randombajuNPC);
        v("jumlahPEMBELI"sv, s.jumlahPEMBELI);
        v("maksimaljumlahPEMBELI"sv, s.maksimaljumlahPEMBELI);
        v("JAM"sv, s.JAM);
        v("JAMSORE"sv, s.JAMSORE);
        v("MENIT"sv, s.MENIT);
        v("intensitascahaya"sv, s.intensitascahaya);
        v("skinPLAYER"sv, s.skinPLAYER);
        v("maksimalSKINPLAYER"sv, s.maksimalSKINPLAYER);
        v("intervalINTER"sv, s.intervalINTER);
    }
};

}  // namespace kedai
