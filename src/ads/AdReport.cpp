/*
 * Counts ad events per format and network and turns the counts into JSON or a readable summary.
 * The load, fill and failure calls raise a network total and the matching unit's own count
 * together, creating the unit at its first event. Both outputs take the ad record only to learn
 * the chain order of the unit ids, so units stay in first-seen order in the tally and are sorted
 * when a report is made. Nothing here resets the counts.
 */
#include "ads/AdReport.h"

#include <algorithm>
#include <ostream>

#include <nlohmann/json.hpp>

#include "core/AdRecord.h"
#include "core/Utf8.h"

namespace kedai {

namespace {

// Indexed by the integer value of Format, so the order must match the enum. A format added without
// a name here would leave a null pointer at its index.
constexpr std::array<const char*, AdReport::kFormats> kFormatNames{"interstitial", "rewarded", "banner"};

// Units of one tally in chain order; ids the chain does not hold keep their first-seen order.
std::vector<const AdReport::Unit*> in_chain_order(const AdReport::NetworkTally& t, const std::vector<std::string>& chain) {
    // Sorts pointers, leaving the tally untouched; they hold only until a unit is added to it.
    std::vector<const AdReport::Unit*> out;
    for (const auto& u : t.units) out.push_back(&u);
    // An id outside the chain gets the chain's length as its rank and so sorts behind all known
    // ids. With chain A, B, C and units seen as C, X, A the ranks are 2, 3, 0 and the result is A,
    // C, X. An id listed twice in the chain takes its first position.
    auto rank = [&](const AdReport::Unit* u) {
        auto it = std::find(chain.begin(), chain.end(), u->id);
        return it == chain.end() ? chain.size() : static_cast<std::size_t>(it - chain.begin());
    };
    // The sort has to be stable because ids outside the chain all tie on the same rank.
    std::stable_sort(out.begin(), out.end(), [&](auto* a, auto* b) { return rank(a) < rank(b); });
    return out;
}

}  // namespace

// Finds the unit by exact id or appends one with zero counts. Appending can move the vector's
// storage, so the returned reference must be used at once and not kept across another call.
AdReport::Unit& AdReport::unit(Format f, Network n, std::string_view id) {
    auto& units = at(f).of(n).units;
    for (auto& u : units)
        if (u.id == id) return u;
    units.push_back(Unit{std::string(id)});
    return units.back();
}

// Both counts rise in the same call, which keeps the network total equal to the sum over its
// units; fill and failure do likewise.
void AdReport::load(Format f, Network n, std::string_view id) {
    at(f).of(n).loads++;
    unit(f, n, id).loads++;
}

void AdReport::fill(Format f, Network n, std::string_view id) {
    at(f).of(n).fills++;
    unit(f, n, id).fills++;
}

void AdReport::failure(Format f, Network n, std::string_view id) {
    at(f).of(n).failures++;
    unit(f, n, id).failures++;
}

// Fills, failures and closes are not looked at: a run that has only those still counts as empty.
bool AdReport::empty() const {
    for (const auto& f : formats_)
        if (f.requests || f.pacing_drops || f.primary.loads || f.secondary.loads || f.primary.shows || f.secondary.shows)
            return false;
    return true;
}

std::vector<std::string> AdReport::chain(const AdRecord& ad, Format f, Network n) {
    std::vector<std::string> c;
    if (n == Network::Secondary) {
        if (f == Format::Interstitial)
            c = {ad.unityadsinterAdUnitId, ad.unityadsinterAdUnitId2, ad.unityadsinterAdUnitId1_backup,
                 ad.unityadsinterAdUnitId2_backup};
        else if (f == Format::Rewarded) c = {ad.unityadsrewardAdUnitId};
        else c = {ad.unityadsbannerAdUnitId};
        return c;
    }
    // The original goes first so that an index in the list equals the chain position used by the
    // id lookups: index 0 is the page-given id, index 3 is backup 3.
    auto add = [&](const std::string& original, const auto& backups) {
        c.push_back(original);
        c.insert(c.end(), backups.begin(), backups.end());
    };
    if (f == Format::Interstitial) add(ad.InterAdUnitID_original, ad.InterAdUnitID_backup);
    else if (f == Format::Rewarded) add(ad.RewardAdUnitID_original, ad.RewardAdUnitID_backup);
    else add(ad.BannerAdUnitID_original, ad.BannerAdUnitID_backup);
    return c;
}

// Writes all formats and both networks even when their counts are zero, so a reader can rely on
// the keys. Only pacing_drops and rewards are tied to one format.
nlohmann::json AdReport::to_json(const AdRecord& ad) const {
    nlohmann::json out = nlohmann::json::object();
    for (int i = 0; i < kFormats; ++i) {
        const auto f = static_cast<Format>(i);
        const auto& t = at(f);
        nlohmann::json jf = {{"requests", t.requests}, {"deepest_backup", t.deepest_backup}};
        if (f == Format::Interstitial) jf["pacing_drops"] = t.pacing_drops;
        for (auto n : {Network::Primary, Network::Secondary}) {
            const auto& nt = t.of(n);
            // Made an array explicitly, since a default json value is null and a network without
            // units would then not be written as an empty list.
            nlohmann::json units = nlohmann::json::array();
            for (const Unit* u : in_chain_order(nt, chain(ad, f, n)))
                units.push_back({{"unit", u->id}, {"loads", u->loads}, {"fills", u->fills}, {"failures", u->failures}});
            nlohmann::json jn = {{"loads", nt.loads},
                                 {"fills", nt.fills},
                                 {"failures", nt.failures},
                                 {"shows", nt.shows},
                                 {"show_failures", nt.show_failures},
                                 {"closes", nt.closes},
                                 {"units", units}};
            if (f == Format::Rewarded) jn["rewards"] = nt.rewards;
            jf[n == Network::Primary ? "primary" : "secondary"] = jn;
        }
        out[kFormatNames[i]] = jf;
    }
    return out;
}

void AdReport::print(const AdRecord& ad, std::ostream& out) const {
    out << "\nad report:\n";
    if (empty()) {
        out << "  no ad requests or loads\n";
        return;
    }
    for (int i = 0; i < kFormats; ++i) {
        const auto f = static_cast<Format>(i);
        const auto& t = at(f);
        // Same test as empty(), for one format. Keep the two alike, or the summary could show its
        // heading with nothing below it.
        if (!t.requests && !t.pacing_drops && !t.primary.loads && !t.secondary.loads && !t.primary.shows && !t.secondary.shows)
            continue;
        out << "  " << kFormatNames[i] << ": " << t.requests << " requests";
        if (f == Format::Interstitial) out << ", " << t.pacing_drops << " dropped by pacing";
        out << ", deepest backup position " << t.deepest_backup << '\n';
        for (auto n : {Network::Primary, Network::Secondary}) {
            const auto& nt = t.of(n);
            // A format with requests but no loads or shows on either network prints just its own
            // line.
            if (!nt.loads && !nt.shows) continue;
            out << "    " << (n == Network::Primary ? "primary" : "secondary") << ": " << nt.loads << " loads, " << nt.fills
                << " fills, " << nt.failures << " failures, " << nt.shows << " shows, " << nt.closes << " closes";
            if (nt.show_failures) out << ", " << nt.show_failures << " failed to open";
            if (f == Format::Rewarded) out << ", " << nt.rewards << " rewards granted";
            out << '\n';
            for (const Unit* u : in_chain_order(nt, chain(ad, f, n)))
                out << "      " << printable_line(u->id) << ": " << u->loads << " loads, " << u->fills << " fills, "
                    << u->failures << " failures\n";
        }
    }
}

}  // namespace kedai
