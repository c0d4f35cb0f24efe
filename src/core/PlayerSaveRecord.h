#pragma once
#include <array>
#include <cassert>
#include <string>
#include <string_view>

namespace kedai {

// The game state shared by level play and most other scenes. Lives for the whole run; every
// field is zero at launch, the PlayerSave component loads the saved values when it starts.
struct PlayerSaveRecord {
    static constexpr int kPositionCount = 50;

    int highscoresave = 0;                // score coins collected over all levels
    int duit = 0;                         // legacy money value
    int MAINBERAPALAMA = 0;               // total play time in seconds
    int MAINBERAPALAMAmenit = 0;          // total play time in whole minutes
    int INImodeBERAPA = 0;                // game mode number
    float DARAHplayer = 0.0f;             // player health; alive while above 0
    int totalenemy = 0;                   // enemy count of the game run
    int levelberapa = 0;                  // highest unlocked level
    int selectlevel = 0;                  // level chosen in the level select
    float speedsensitivetambahan = 0.0f;  // extra look sensitivity
    int timer = 0;                        // level countdown in seconds
    int maxBOLA = 0;                      // balls spawned so far this launch
    int saveDEAD = 0;                     // deaths in the current run of this level
    int saveSCOREtimer = 0;               // elapsed minutes of the current run of this level
    int saveHIGHSCOREDEAD = 0;            // fewest deaths of a finished run; 1000 = none yet
    int saveHIGHSCOREtimer = 0;           // fewest minutes of a finished run; 1000 = none yet
    int saveHIGHSCOREdetik = 0;           // fewest seconds value of a finished run; 1000 = none yet
    int detik = 0;                        // elapsed seconds (0-60) of the current run of this level
    int LEVELBERAPASEKARANG = 0;          // checkpoints passed so far, shared by all levels
    // Position table posisi_<n>_x/y/z for n = 1..50; entry n starts at index (n-1)*3.
    std::array<float, kPositionCount * 3> posisi{};

    float& posisi_x(int n) { return posisi[index(n, 0)]; }
    float& posisi_y(int n) { return posisi[index(n, 1)]; }
    float& posisi_z(int n) { return posisi[index(n, 2)]; }
    float posisi_x(int n) const { return posisi[index(n, 0)]; }
    float posisi_y(int n) const { return posisi[index(n, 1)]; }
    float posisi_z(int n) const { return posisi[index(n, 2)]; }

    // Calls v(name, field) for every field in declaration order.
    template <class V> void visit(V&& v) { visit_fields(*this, v); }
    template <class V> void visit(V&& v) const { visit_fields(*this, v); }

private:
    static std::size_t index(int n, int axis) {
        assert(n >= 1 && n <= kPositionCount);
        return static_cast<std::size_t>((n - 1) * 3 + axis);
    }

    template <class Self, class V> static void visit_fields(Self& s, V& v) {
        using namespace std::string_view_literals;
        v("highscoresave"sv, s.highscoresave);
        v("duit"sv, s.duit);
        v("MAINBERAPALAMA"sv, s.MAINBERAPALAMA);
        v("MAINBERAPALAMAmenit"sv, s.MAINBERAPALAMAmenit);
        v("INImodeBERAPA"sv, s.INImodeBERAPA);
        v("DARAHplayer"sv, s.DARAHplayer);
        v("totalenemy"sv, s.totalenemy);
        v("levelberapa"sv, s.levelberapa);
        v("selectlevel"sv, s.selectlevel);
        v("speedsensitivetambahan"sv, s.speedsensitivetambahan);
        v("timer"sv, s.timer);
        v("maxBOLA"sv, s.maxBOLA);
        v("saveDEAD"sv, s.saveDEAD);
        v("saveSCOREtimer"sv, s.saveSCOREtimer);
        v("saveHIGHSCOREDEAD"sv, s.saveHIGHSCOREDEAD);
        v("saveHIGHSCOREtimer"sv, s.saveHIGHSCOREtimer);
        v("saveHIGHSCOREdetik"sv, s.saveHIGHSCOREdetik);
        v("detik"sv, s.detik);
        v("LEVELBERAPASEKARANG"sv, s.LEVELBERAPASEKARANG);
        static constexpr const char* kAxes[3] = {"_x", "_y", "_z"};
        for (int n = 1; n <= kPositionCount; ++n) {
            for (int axis = 0; axis < 3; ++axis) {
                const std::string name = "posisi_" + std::to_string(n) + kAxes[axis];
                v(std::string_view{name}, s.posisi[index(n, axis)]);
            }
        }
    }
};

}  // namespace kedai
