#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// The shop's buy buttons: stock and upgrades for money. Each purchase clones exactly one
// notice at the shop's position, except a level upgrade already at its top.
class PlayerShop : public Component {
public:
    Prefab BERHASIL_BELI;  // purchase-succeeded notice
    Prefab KURANG_UANG;    // not-enough-money notice

    // Each activation: money from the store (core/Money.h).
    void on_enable() override;

    void BELI_TOGE();
    void BELI_BIHUN();
    void BELI_MIE();
    void BELI_PANGSIT();
    void BELI_STOK_BAKSO1();
    void BELI_STOK_BAKSO2();
    void BELI_STOK_BAKSO3();
    void BELI_STOK_BAKSO4();
    void BELI_STOK_BAKSO5();
    void BELI_STOK_BAKSO6();
    void BELI_UPGRADE_BAKSO();
    void BELI_UPGRADE_KECEPATANMASAK();
    void BELI_UPGRADE_LEVEL_MEJA();
    void BELI_UPGRADE_LEVEL_BAJU();

    static void describe(TypeBuilder<PlayerShop>& t);

private:
    void buy_stock(int price, int& stock, const char* key);
    // prices[level - 1] is the step from that level; a level past the table is the top.
    void buy_level(const int* prices, int count, int& level, const char* key);
    void notice(const Prefab& p, const char* field);
};

}  // namespace kedai
