#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// Loads the game state record from the preferences store when it starts and counts the
// total play time while it lives.
class PlayerSave : public Component {
public:
    int totalenemycopy = 0;
    int skrgberapalama = 0;

    void on_start() override;
    void MULAIAKTIFPLAYERPREF();
    Routine waktuberjalan();
    Routine aktifkan();
    static void describe(TypeBuilder<PlayerSave>& t);
};

}  // namespace kedai
