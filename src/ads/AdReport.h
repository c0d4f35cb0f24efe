#pragma once
#include <array>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace kedai {

struct AdRecord;

// What the ad manager did in one run, per format and network, for a maker tuning a
// waterfall: show requests served, loads started, fills, failures by unit id, shows,
// closes, rewards granted, interstitial requests dropped by pacing and the deepest
// backup position reached. The ad manager writes it as it goes; counting is a few
// integer steps and a short scan of the units already seen, so it costs a frame nothing.
class AdReport {
public:
    enum class Format { Interstitial, Rewarded, Banner };
    enum class Network { Primary, Secondary };
    static constexpr int kFormats = 3;

    struct Unit {
        std::string id;
        int loads = 0;
        int fills = 0;
        int failures = 0;
    };
    struct NetworkTally {
        int loads = 0;
        int fills = 0;
        int failures = 0;
        int shows = 0;
        int show_failures = 0;
        int closes = 0;
        int rewards = 0;
        std::vector<Unit> units;  // in the order first seen; reports put them in chain order
    };
    struct FormatTally {
        int requests = 0;        // show requests served by the ad manager
        int pacing_drops = 0;    // interstitial requests dropped by the pacing clock
        int deepest_backup = 0;  // highest backup-chain position reached
        NetworkTally primary, secondary;
        NetworkTally& of(Network n) { return n == Network::Primary ? primary : secondary; }
        const NetworkTally& of(Network n) const { return n == Network::Primary ? primary : secondary; }
    };

    void request(Format f) { at(f).requests++; }
    void pacing_drop() { at(Format::Interstitial).pacing_drops++; }
    void load(Format f, Network n, std::string_view unit);
    void fill(Format f, Network n, std::string_view unit);
    void failure(Format f, Network n, std::string_view unit);
    void show(Format f, Network n) { at(f).of(n).shows++; }
    void show_failure(Format f, Network n) { at(f).of(n).show_failures++; }
    void close(Format f, Network n) { at(f).of(n).closes++; }
    void reward(Network n) { at(Format::Rewarded).of(n).rewards++; }
    void backup_position(Format f, int position) {
        if (position > at(f).deepest_backup) at(f).deepest_backup = position;
    }

    FormatTally& at(Format f) { return formats_[static_cast<int>(f)]; }
    const FormatTally& at(Format f) const { return formats_[static_cast<int>(f)]; }
    bool empty() const;

    // The unit ids of one format and network in chain order: the page-given id, then the
    // backups (secondary interstitials: the four placement slots), then ids outside the chain.
    static std::vector<std::string> chain(const AdRecord& ad, Format f, Network n);
    // {"interstitial": {...}, "rewarded": {...}, "banner": {...}} for the dump's `ads`.
    nlohmann::json to_json(const AdRecord& ad) const;
    // The readable block of the end-of-run summary.
    void print(const AdRecord& ad, std::ostream& out) const;

private:
    Unit& unit(Format f, Network n, std::string_view id);
    std::array<FormatTally, kFormats> formats_{};
};

}  // namespace kedai

namespace kedai {

class Game;

// The report of the run's ad manager: the dump's `ads` (an empty object when the run had
// none) and the summary's block (nothing when it had none).
nlohmann::json ads_report_json(Game& game);
void print_ads_report(Game& game, std::ostream& out);

}  // namespace kedai
