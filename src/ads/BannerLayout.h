#pragma once
#include <optional>

#include "core/AdRecord.h"
#include "core/AdTypes.h"
#include "core/SecondaryAdSdk.h"

namespace kedai {

// The banner's size and place as the ad record asks for them: the wanted size picks the
// primary network's banner size (small = custom 300 x 32, normal = the standard 320 x 50,
// big = the IAB full banner 468 x 60), the wanted alignment and side pick the primary
// network's position code and the secondary network's banner position. With no size or no
// alignment wanted there is no primary layout; the setters keep one of each at most, and a
// record holding several reads them in the order small, normal, big and left, center, right.
struct BannerLayout {
    enum class Size { Small, Normal, Big };
    enum class Align { Left, Center, Right };

    Size size = Size::Normal;
    Align align = Align::Center;
    bool top = false;

    // The primary network's banner size.
    AdSize ad_size() const {
        if (size == Size::Small) return AdSize{300, 32};
        return size == Size::Normal ? AdSize::Banner() : AdSize::IABBanner();
    }
    // The primary network's position: TopLeft / Top / TopRight, BottomLeft / Bottom / BottomRight.
    AdPosition ad_position() const {
        if (align == Align::Center) return top ? AdPosition::Top : AdPosition::Bottom;
        if (align == Align::Left) return top ? AdPosition::TopLeft : AdPosition::BottomLeft;
        return top ? AdPosition::TopRight : AdPosition::BottomRight;
    }
    // The secondary network's banner position.
    BannerPosition secondary_position() const {
        static constexpr BannerPosition kTop[] = {BannerPosition::TOP_LEFT, BannerPosition::TOP_CENTER,
                                                  BannerPosition::TOP_RIGHT};
        static constexpr BannerPosition kBottom[] = {BannerPosition::BOTTOM_LEFT, BannerPosition::BOTTOM_CENTER,
                                                     BannerPosition::BOTTOM_RIGHT};
        return (top ? kTop : kBottom)[static_cast<int>(align)];
    }

    static std::optional<Size> wanted_size(const AdRecord& ad) {
        if (ad.size_SMALL) return Size::Small;
        if (ad.size_NORMAL) return Size::Normal;
        if (ad.size_BIG) return Size::Big;
        return std::nullopt;
    }
    static std::optional<Align> wanted_align(const AdRecord& ad) {
        if (ad.posisi_LEFT) return Align::Left;
        if (ad.posisi_CENTER) return Align::Center;
        if (ad.posisi_RIGHT) return Align::Right;
        return std::nullopt;
    }
    // The layout a show request builds, or none when the record lacks a size or an alignment.
    static std::optional<BannerLayout> wanted(const AdRecord& ad, bool top) {
        auto s = wanted_size(ad);
        auto a = wanted_align(ad);
        if (!s || !a) return std::nullopt;
        return BannerLayout{*s, *a, top};
    }
};

}  // namespace kedai
