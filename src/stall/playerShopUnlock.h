#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// A lock cover over a shop entry; a high enough high score removes it when it activates.
class playerShopUnlock : public Component {
public:
    int scoreharusberapa = 0;  // score needed

    void on_enable() override;
    static void describe(TypeBuilder<playerShopUnlock>& t);
};

}  // namespace kedai
