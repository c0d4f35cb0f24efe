#pragma once
#include <string_view>

#include "core/Handle.h"

namespace kedai {

// Flags and requests of the first-person player, shared with level play, the AI runner and
// the HUD. All false / zero at launch.
struct PlayerFlags {
    bool PLAYER_RESTARTGAME = false;   // request: restart the level from its start position
    bool iniEASYstatic = false;        // difficulty switch "easy" of the active controller
    bool iniMEDIUMstatic = false;      // difficulty switch "medium" of the active controller
    bool iniHARDstatic = false;        // difficulty switch "hard" of the active controller
    bool hidup = false;                // the player is alive; refreshed every frame
    bool bisajalan = false;            // the player may move
    bool animJALAN = false;            // keyboard walking is active (walk animation)
    float saveposX = 0.0f;             // respawn point x (last checkpoint)
    float saveposY = 0.0f;             // respawn point y
    float saveposZ = 0.0f;             // respawn point z
    ObjectHandle tagPLAYER{};          // the scene object tagged "PLAYER"
    bool RESETpos = false;             // request: put the look target back onto the player
    int intervalinter = 0;             // interstitial pacing counter of level play
    bool BANGKIT = false;              // request: revive the player at the respawn point
    bool PLAYERSUDAHFINISH = false;    // the finish of this level has been reached
    int save_skill1 = 0;               // charges of skill 1
    int save_skill2 = 0;               // charges of skill 2
    int save_skill3 = 0;               // charges of skill 3
    int save_skill4 = 0;               // charges of skill 4
    int save_skill5 = 0;               // charges of skill 5
    bool SUDAH_DI_CHECKPOINT = false;  // controller started; the AI runner must go to the respawn point
    bool SKIPLEVEL_PLAYER = false;     // request: skip to the next checkpoint

    // Calls v(name, field) for every field in declaration order.
    template <class V> void visit(V&& v) { visit_fields(*this, v); }
    template <class V> void visit(V&& v) const { visit_fields(*this, v); }

private:
    template <class Self, class V> static void visit_fields(Self& s, V& v) {
        using namespace std::string_view_literals;
        v("PLAYER_RESTARTGAME"sv, s.PLAYER_RESTARTGAME);
        v("iniEASYstatic"sv, s.iniEASYstatic);
        v("iniMEDIUMstatic"sv, s.iniMEDIUMstatic);
        v("iniHARDstatic"sv, s.iniHARDstatic);
        v("hidup"sv, s.hidup);
        v("bisajalan"sv, s.bisajalan);
        v("animJALAN"sv, s.animJALAN);
        v("saveposX"sv, s.saveposX);
        v("saveposY"sv, s.saveposY);
        v("saveposZ"sv, s.saveposZ);
        v("tagPLAYER"sv, s.tagPLAYER);
        v("RESETpos"sv, s.RESETpos);
        v("intervalinter"sv, s.intervalinter);
        v("BANGKIT"sv, s.BANGKIT);
        v("PLAYERSUDAHFINISH"sv, s.PLAYERSUDAHFINISH);
        v("save_skill1"sv, s.save_skill1);
        v("save_skill2"sv, s.save_skill2);
        v("save_skill3"sv, s.save_skill3);
        v("save_skill4"sv, s.save_skill4);
        v("save_skill5"sv, s.save_skill5);
        v("SUDAH_DI_CHECKPOINT"sv, s.SUDAH_DI_CHECKPOINT);
        v("SKIPLEVEL_PLAYER"sv, s.SKIPLEVEL_PLAYER);
    }
};

}  // namespace kedai
