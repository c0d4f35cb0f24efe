#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/components/Ui.h"

namespace kedai {

template <class T> class TypeBuilder;

// One entry of the skill shop: buys a charge of one skill for money, up to 999 charges.
class shop_skill : public Component {
public:
    int skilllevel = 0;
    std::string namaskill_nomor;
    int hargajual = 0;
    Ref<Text> text_hargajual;
    int harga = 0;
    int maxlevelskill = 999;
    Prefab BERHASIL_BELI;
    Prefab KURANG_UANG;
    Ref<Button> btn;
    int tes_ = 0;

    // Reads the charges, locks the button at the cap and shows the price.
    void on_enable() override;
    // Mirrors the stored charges into tes_.
    void on_frame() override;
    // Button: buys one charge, or clones the not-enough-money template.
    void BELI_SKILL();
    static void describe(TypeBuilder<shop_skill>& t);

private:
    std::string key() const { return "save_skill" + namaskill_nomor; }
    void clone_here(const Prefab& p, const char* field);
};

}  // namespace kedai
