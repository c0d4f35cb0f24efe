#pragma once
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/ADMOBFULLSETTING.h"
#include "ads/networks/AdsScript.h"
#include "ads/networks/SimulatedNetworks.h"
#include "core/AdRecord.h"
#include "support/GameFixture.h"

namespace kedai::test {

// A headless run holding one ad manager that is already online, driven by an ads script;
// the primary ids are "ca-app-<format><n>" (n = 0 the page-given id, then the backups).
class AdsFixture : public GameFixture {
protected:
    ADMOBFULLSETTING* ads = nullptr;
    SimAdNetworks* sim = nullptr;

    // Builds the run; `objects` are extra scene objects next to the ad manager.
    void start(const nlohmann::json& script = nlohmann::json::object(), nlohmann::json objects = nlohmann::json::array()) {
        GameOptions o;
        o.offline = true;
        o.trace_path = (tmp / "trace.jsonl").string();
        make_game(o);
        sim = &install_simulated_ad_networks(*game, AdsScript::parse(script, "test.ads.json"));
        objects.push_back({{"name", "Ads"}, {"components", {{{"type", "ADMOBFULLSETTING"}, {"tambahan_textlenght", 1000000}}}}});
        load_scene({{"name", "adtest"}, {"objects", objects}});
        step(1);
        ads = component<ADMOBFULLSETTING>("Ads");
        AdRecord& a = ad();
        a.INTERNETSUDAHAKTIF = true;
        a.InterAdUnitID = a.InterAdUnitID_original = "ca-app-i0";
        for (int i = 0; i < AdRecord::kInterBackupCount; ++i) a.InterAdUnitID_backup[i] = "ca-app-i" + std::to_string(i + 1);
        a.RewardAdUnitID = a.RewardAdUnitID_original = "ca-app-r0";
        for (int i = 0; i < AdRecord::kRewardBackupCount; ++i) a.RewardAdUnitID_backup[i] = "ca-app-r" + std::to_string(i + 1);
        a.BannerAdUnitID = a.BannerAdUnitID_original = "ca-app-b0";
        for (int i = 0; i < AdRecord::kBannerBackupCount; ++i) a.BannerAdUnitID_backup[i] = "ca-app-b" + std::to_string(i + 1);
    }
    AdRecord& ad() { return records().ADMOBFULLSETTING; }

    // Units (or placements) of the journal's calls named `call`, e.g. "primary.InterstitialAd.Load".
    std::vector<std::string> calls(const std::string& call) const {
        std::vector<std::string> out;
        const std::string prefix = call + " ";
        for (const auto& line : sim->context().journal)
            if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
        return out;
    }
    // The debug text appended while fn runs.
    template <class F> std::string said(F&& fn) {
        const std::size_t from = ad().Debugtext.size();
        fn();
        return ad().Debugtext.substr(from);
    }
    bool in_debug(const std::string& text) { return ad().Debugtext.find(text) != std::string::npos; }
    // Secondary network started and idle.
    void start_secondary() {
        ads->REQ_BACKUP_ADS();
        run_for(1.0);
    }
    // The request JSON of every "ad_call" of `call` in the trace; ends the run (closes the trace).
    std::vector<nlohmann::json> traced_requests(const std::string& call) {
        ads = nullptr;
        sim = nullptr;
        game.reset();
        std::vector<nlohmann::json> out;
        std::ifstream in(tmp / "trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("event", "") == "ad_call" && j.value("call", "") == call && j.contains("request"))
                out.push_back(j["request"]);
        }
        return out;
    }
    static nlohmann::json no_fill_everywhere(double delay = 0.1) {
        return {{"units", {{"*", {{"loads", {{{"outcome", "no_fill"}, {"delay", delay}}}}}}}}};
    }
};

}  // namespace kedai::test
