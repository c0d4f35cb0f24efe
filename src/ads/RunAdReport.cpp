/*
 * Finds the ad manager in the game's world and gives out its report as JSON or text; without a
 * manager the JSON is an empty object and nothing is printed.
 */
#include <ostream>

#include <nlohmann/json.hpp>

#include "ads/ADMOBFULLSETTING.h"
#include "ads/AdReport.h"
#include "core/AdRecord.h"
#include "engine/Game.h"

namespace kedai {

namespace {
const ADMOBFULLSETTING* ad_manager(Game& game) {
    const ADMOBFULLSETTING* found = nullptr;
    game.world().for_each_object([&](Object& o) {
        // The walk goes on after a match, so this test keeps the first one.
        if (!found) found = o.get_component<ADMOBFULLSETTING>();
    });
    return found;
}
}  // namespace

nlohmann::json ads_report_json(Game& game) {
    const ADMOBFULLSETTING* m = ad_manager(game);
    return m ? m->report.to_json(m->ctx<AdRecord>()) : nlohmann::json::object();
}

void print_ads_report(Game& game, std::ostream& out) {
    if (const ADMOBFULLSETTING* m = ad_manager(game)) m->report.print(m->ctx<AdRecord>(), out);
}

}  // namespace kedai
