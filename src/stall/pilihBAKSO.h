#pragma once
#include "engine/Component.h"
#include "engine/components/Ui.h"

namespace kedai {

template <class T> class TypeBuilder;

// Our own kind selector: picks the meatball kind of the next bowl (iniBAKSONOMORBERAPA),
// 1 to the meatball level, before the cook button is pressed. Named like the game's
// buttons: "pilih" = choose.
class pilihBAKSO : public Component {
public:
    Ref<Text> text;  // optional: shows the chosen kind

    void on_frame() override;
    // Kind button: chooses kind `nomor`; a kind not on the menu is ignored.
    void PILIH_BAKSO(int nomor);
    // Single kind button: the next kind on the menu, back to 1 after the last.
    void GANTI_BAKSO();
    static void describe(TypeBuilder<pilihBAKSO>& t);
};

}  // namespace kedai
