#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// What the banner components share: a screen object that, when activated or deactivated,
// writes its wanted banner size and alignment into the ad record and raises the banner
// requests its editor-set fields choose. Nothing happens before the first successful
// connectivity probe. Our own base; the three game classes below differ only as noted.
class BannerSwitch : public Component {
public:
    ObjectRef bannerView;  // not used
    bool onENABLE_HIDE = false;
    bool onENABLE_SHOW_TOP = false;
    bool onENABLE_SHOW_BOTTOM = false;
    bool onDISABLE_HIDE = false;
    bool onDISABLE_SHOW_TOP = false;
    bool onDISABLE_SHOW_BOTTOM = false;
    bool size_SMALL = false;
    bool size_NORMAL = false;
    bool size_BIG = false;
    bool posisi_LEFT = false;
    bool posisi_CENTER = false;
    bool posisi_RIGHT = false;
    bool sekaliINSTAL = false;  // run-time: the first activation under the native-banner switch was seen

    // Activation: configuration, then the bottom, top and hide requests of the "on enable" fields.
    void on_enable() override;
    // Deactivation: the same with the "on disable" fields.
    void on_disable() override;

    template <class C> static void describe_fields(TypeBuilder<C>& t);

protected:
    // admobbannerOnOff only: the dialog page asked for native banners instead.
    virtual bool has_native_switch() const { return false; }

private:
    bool native_banner_instead(bool activation);
    void configure();
};

// The plain banner component.
class ADMOBbanneronoff_biasa : public BannerSwitch {
public:
    static void describe(TypeBuilder<ADMOBbanneronoff_biasa>& t);
};

// Same as ADMOBbanneronoff_biasa.
class ANYMINDbannerOnOff : public BannerSwitch {
public:
    static void describe(TypeBuilder<ANYMINDbannerOnOff>& t);
};

// Adds the native-banner switch: with the dialog page read and native banners asked for, it
// makes no banner request.
class admobbannerOnOff : public BannerSwitch {
public:
    static void describe(TypeBuilder<admobbannerOnOff>& t);

protected:
    bool has_native_switch() const override { return true; }
};

// Shows a screen's native-ad view on every second activation.
class nativeshowhide : public Component {
public:
    int interval = 0;
    ObjectRef NATIBEGAMEOBJECT;

    // Each activation hides the view (interval 0 or less, then counting up) or shows it (interval back to 0).
    void on_enable() override;
    void on_start() override;
    static void describe(TypeBuilder<nativeshowhide>& t);
};

}  // namespace kedai
