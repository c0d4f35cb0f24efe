#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/components/Ui.h"

// Components on the panels the ad manager clones and on menu screens. They reach the ad
// manager only through the ad record, as a cloned panel cannot reference it.

namespace kedai {

template <class T> class TypeBuilder;

// Opens a link from a panel: only http(s) and the store's own address, refusals logged.
void open_panel_link(Component& c, std::string_view url);

// The buttons of a cloned panel; the panel is the object this component is on.
class KLIK_setting : public Component {
public:
    bool ini_INTERNET_HARUSAKTIF = false;  // this panel is the connection notice

    // The connection notice closes itself in the first frame the game is online.
    void on_frame() override;

    void KLIK_DIALOG_BIASA();
    void KLIK_DIALOG_BIASA2();
    void KLIK_DIALOG_BANNED();
    void KLIK_RATEUS();
    void KLIK_LEARNMORE();
    void KLIK_EXIT();
    void KLIK_DESTROY_THIS();
    void KLIK_CHECKINTERNET();
    void KLIK_ACCEPT_GDPR();
    void KLIK_CANCEL_GDPR();
    static void describe(TypeBuilder<KLIK_setting>& t);
};

// A text that shows the next of the dialog page's seven announcements at each activation,
// or the title of the current image dialog.
class TEXTpengumuman : public Component {
public:
    bool INI_TEXT_BERJALAN = false;
    bool INI_TEXT_DIALOG = false;
    Ref<Text> text;  // looked up on this object when activated

    void on_enable() override;
    void KLIK_IKLAN();
    static void describe(TypeBuilder<TEXTpengumuman>& t);
};

// A button promoting another app of the maker; an app never promotes itself.
class ButtonPROMOSI : public Component {
public:
    std::string PACKAGE1;
    Ref<Button> btn;  // this object's button when empty

    void on_start() override;
    void BUTTONCLICK();
    void BUTTON_MOREAPP();
    static void describe(TypeBuilder<ButtonPROMOSI>& t);
};

// Shows the debug log text on the hidden debug panel.
class TEXTDEBUG : public Component {
public:
    Ref<Text> text;  // this object's text when empty
    void on_frame() override;
    static void describe(TypeBuilder<TEXTDEBUG>& t);
};

}  // namespace kedai
