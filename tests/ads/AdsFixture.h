#pragma once
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/ADMOBFULLSETTING.h"
#include "ads/networks/AdsScript.h"
#include "ads/networks/SimulatedNetworks.h"
#include "core/AdRecord.h"
#include "core/Http.h"
#include "engine/Routine.h"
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

// The ad manager's parts run without a Game: these stand in for what a World gives them.

// Routines run by hand: each runs at once up to its first wait; advance() moves the clock
// and resumes those whose wait is over (unscaled and scaled seconds alike; a pollable once
// it is done; the next frame at once).
class ManualRoutines {
public:
    ~ManualRoutines() {
        for (auto& r : list_) r.h.destroy();
    }
    void start(std::string_view name, Routine routine) {
        list_.push_back({routine.release(), std::string(name), 0});
        resume(list_.size() - 1);
    }
    void stop(std::string_view name) {
        for (std::size_t i = 0; i < list_.size();)
            if (list_[i].name == name) {
                list_[i].h.destroy();
                list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
    }
    bool running(std::string_view name) const {
        for (const auto& r : list_)
            if (r.name == name) return true;
        return false;
    }
    // The seconds the routine of that name waits for (0 when it waits on something else).
    double waiting(std::string_view name) const {
        for (const auto& r : list_)
            if (r.name == name) return r.due - now_;
        return 0;
    }
    void advance(double seconds = 0) {
        now_ += seconds;
        for (bool again = true; again;) {
            again = false;
            for (std::size_t i = 0; i < list_.size(); ++i) {
                const auto& p = list_[i].h.promise();
                const bool over = p.wait == WaitKind::Poll        ? p.pollable->done()
                                  : p.wait == WaitKind::Condition ? p.condition(p.condition_ctx)
                                                                  : list_[i].due <= now_ + 1e-9;
                if (over) {
                    resume(i);
                    again = true;
                    break;
                }
            }
        }
    }
    double now() const { return now_; }

private:
    struct Entry {
        Routine::Handle h;
        std::string name;
        double due;
    };
    void resume(std::size_t i) {
        Routine::Handle h = list_[i].h;
        h.resume();
        if (h.done()) {
            h.destroy();
            list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
        // Without a scheduler a wait's wake time is its length.
        const auto& p = h.promise();
        list_[i].due = (p.wait == WaitKind::Scaled || p.wait == WaitKind::Unscaled) ? now_ + p.wake_at : now_;
    }
    std::vector<Entry> list_;
    double now_ = 0;
};

// GETs that the test answers.
class ScriptedGet final : public HttpGet {
public:
    explicit ScriptedGet(std::string url) : url_(std::move(url)) {}
    void answer(long status, std::string body = {}) {
        status_ = status;
        text_ = std::move(body);
        error_ = status >= 200 && status < 300 ? "" : status == 0 ? "refused: nothing listens" : "HTTP " + std::to_string(status);
        done_ = true;
    }
    bool done() const override { return done_; }
    bool ok() const override { return done_ && status_ >= 200 && status_ < 300; }
    const std::string& error() const override { return error_; }
    long status() const override { return status_; }
    const std::string& url() const override { return url_; }
    const std::string& text() const override { return text_; }
    const DecodedImage* image() override { return nullptr; }
    const std::string& image_error() const override { return error_; }

private:
    std::string url_, text_, error_;
    long status_ = 0;
    bool done_ = false;
};

class ScriptedHttp final : public Http {
public:
    std::shared_ptr<HttpGet> get(std::string url) override {
        gets.push_back(std::make_shared<ScriptedGet>(std::move(url)));
        return gets.back();
    }
    // The newest request not answered yet.
    ScriptedGet* pending() {
        for (auto it = gets.rbegin(); it != gets.rend(); ++it)
            if (!(*it)->done()) return it->get();
        return nullptr;
    }
    std::vector<std::shared_ptr<ScriptedGet>> gets;
};

}  // namespace kedai::test
