#pragma once
#include "engine/Component.h"
#include "engine/components/Ui.h"

namespace kedai {

template <class T> class TypeBuilder;

// Shows the stored charges of one skill on its button; outside the shop the button is
// clickable only while charges remain.
class buttonSKILL : public Component {
public:
    Ref<Button> btn;
    Ref<Text> txt;
    int NOMORBERAPA = 0;
    int skill_save = 0;
    bool ini_SHOP = false;

    // Takes the button of its own object.
    void on_enable() override;
    // Reads the charge key and refreshes text and clickability.
    void on_frame() override;
    static void describe(TypeBuilder<buttonSKILL>& t);

private:
    bool missing_logged_ = false;
};

}  // namespace kedai
