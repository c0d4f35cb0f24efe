#pragma once
#include <string_view>

#include "core/AdRecord.h"
#include "core/AiRunnerFlags.h"
#include "core/AudioFlags.h"
#include "core/PlayerFlags.h"
#include "core/PlayerSaveRecord.h"
#include "core/StallRecord.h"
#include "core/TopDownControls.h"

namespace kedai {

// The records the game's components share for a whole run. The game installs one set in
// each Game's context (install_records), each record reached by its type; a fresh instance
// holds the values at game launch. Member names are the keys used in dumps.
struct Records {
    PlayerSaveRecord PlayerSave;
    PlayerFlags PlayerControlFps;
    AiRunnerFlags Player_AI_mode;
    StallRecord PlayerInventory;
    AdRecord ADMOBFULLSETTING;
    SoundFlags DontDestroyAudio;
    MusicFlags DontDestroyMUSIC;
    TopDownControls PlayerControl;

    // Calls f(key, record) for every record, in the order above.
    template <class F> void for_each_record(F&& f) { for_each_in(*this, f); }
    template <class F> void for_each_record(F&& f) const { for_each_in(*this, f); }

    // Puts every record back to its launch values.
    void reset() { *this = Records{}; }

private:
    template <class Self, class F> static void for_each_in(Self& s, F& f) {
        using namespace std::string_view_literals;
        f("PlayerSave"sv, s.PlayerSave);
        f("PlayerControlFps"sv, s.PlayerControlFps);
        f("Player_AI_mode"sv, s.Player_AI_mode);
        f("PlayerInventory"sv, s.PlayerInventory);
        f("ADMOBFULLSETTING"sv, s.ADMOBFULLSETTING);
        f("DontDestroyAudio"sv, s.DontDestroyAudio);
        f("DontDestroyMUSIC"sv, s.DontDestroyMUSIC);
        f("PlayerControl"sv, s.PlayerControl);
    }
};

}  // namespace kedai
