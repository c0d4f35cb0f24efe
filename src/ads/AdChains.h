#pragma once
#include <algorithm>
#include <string>

#include "core/AdRecord.h"

namespace kedai::adchain {

// The backup-id chains and keyword lines of the ad record, walked the same way by every
// load path of the ad manager. Each step returns the debug text it owes the log (empty when
// it owes none); the caller appends it, so these stay free of the engine.

// Interstitial id for a chain position: 0 the page-given id, 1…7 backups 1…7, 8 and more backup 8.
inline const std::string& inter_id(const AdRecord& ad, int position) {
    if (position <= 0) return ad.InterAdUnitID_original;
    return ad.InterAdUnitID_backup[std::min(position, AdRecord::kInterBackupCount) - 1];
}
// Rewarded id: 0 the page-given id, 1…5 backups 1…5, 6 and more backup 6.
inline const std::string& reward_id(const AdRecord& ad, int position) {
    if (position <= 0) return ad.RewardAdUnitID_original;
    return ad.RewardAdUnitID_backup[std::min(position, AdRecord::kRewardBackupCount) - 1];
}
// Banner id: 0 the page-given id, 1…4 backups 1…4, 5 and more backup 5.
inline const std::string& banner_id(const AdRecord& ad, int position) {
    if (position <= 0) return ad.BannerAdUnitID_original;
    return ad.BannerAdUnitID_backup[std::min(position, AdRecord::kBannerBackupCount) - 1];
}
// The secondary network's interstitial placement of a slot (0…3; others read as slot 0).
inline const std::string& secondary_inter_slot(const AdRecord& ad, int slot) {
    switch (slot) {
        case 1: return ad.unityadsinterAdUnitId2;
        case 2: return ad.unityadsinterAdUnitId1_backup;
        case 3: return ad.unityadsinterAdUnitId2_backup;
        default: return ad.unityadsinterAdUnitId;
    }
}

template <class Lines> std::string joined(const Lines& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

// After a failed interstitial or rewarded load: the keyword line of the next request.
inline std::string change_inter_keyword(AdRecord& ad) {
    if (!ad.HPK_ADREQUEST) return {};
    if (ad.HPK_ADREQUEST_HYBRID) {
        const int n = std::clamp(ad.nomorhpk_inter, 1, AdRecord::kInterKeywordCount);
        ad.FULL_HPK_inter = ad.hpk_inter[n - 1];
        std::string text = "\n ganti hpk inter & reward " + ad.FULL_HPK_inter + " \n";
        ad.nomorhpk_inter = ad.nomorhpk_inter <= AdRecord::kInterKeywordCount ? ad.nomorhpk_inter + 1 : 1;
        ad.interval_hpk_hybrid = 0;
        return text;
    }
    if (ad.HPK_ADREQUEST_ALL) {
        ad.FULL_HPK_inter = joined(ad.hpk_inter);
        return "\n ALL hpk inter & reward adrequest=" + ad.FULL_HPK_inter + " \n";
    }
    ad.FULL_HPK_inter = ad.hpk_inter[0];
    return "\n hanya 1 hpk inter & reward adrequest=" + ad.FULL_HPK_inter + " \n";
}

// Every banner request: the keyword line it carries, by the keyword modes.
inline std::string banner_request_keyword(AdRecord& ad) {
    if (!ad.HPK_ADREQUEST) return {};
    if (!ad.HPK_ADREQUEST_HYBRID) {
        if (ad.HPK_ADREQUEST_ALL) {
            ad.FULL_HPK_banner = joined(ad.hpk_banner);
            return "\n ALL hpk banner adrequest=" + ad.FULL_HPK_banner + " \n";
        }
        ad.FULL_HPK_banner = ad.hpk_banner[0];
        return "\n hanya 1 hpk banner adrequest=" + ad.FULL_HPK_banner + " \n";
    }
    if (ad.interval_hpk_hybrid < 1) {
        std::string text =
            "\n interval hybrid hpk banner adrequest=" + std::to_string(ad.interval_hpk_hybrid) + ad.FULL_HPK_banner + " \n";
        ad.interval_hpk_hybrid++;
        return text;
    }
    const int n = std::clamp(ad.nomorhpk_banner, 1, AdRecord::kBannerKeywordCount);
    ad.FULL_HPK_banner = ad.hpk_banner[n - 1];
    std::string text = "\n ganti hpk banner " + ad.FULL_HPK_banner + " \n";
    ad.nomorhpk_banner = ad.nomorhpk_banner <= AdRecord::kBannerKeywordCount ? ad.nomorhpk_banner + 1 : 1;
    ad.interval_hpk_hybrid = 0;
    return text;
}

// After a failed banner load, whatever the keyword modes: the next line number and line.
inline std::string change_banner_keyword_after_failure(AdRecord& ad) {
    ad.nomorhpk_banner = ad.nomorhpk_banner < AdRecord::kBannerKeywordCount ? ad.nomorhpk_banner + 1 : 1;
    std::string text = "\n Banner failed  to load\n ganti hpk banner " + ad.FULL_HPK_banner + " \n";
    ad.FULL_HPK_banner = ad.hpk_banner[std::clamp(ad.nomorhpk_banner, 1, AdRecord::kBannerKeywordCount) - 1];
    return text;
}

}  // namespace kedai::adchain
