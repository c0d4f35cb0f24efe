#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// Owner of the stall record: loads it when it starts, and holds the extras toggles, the
// cook button and the sleep button. No fields of its own; the record is ctx<StallRecord>().
class PlayerInventory : public Component {
public:
    void on_start() override;

    void boolTOGE(bool value);
    void boolBIHUN(bool value);
    void boolMIE(bool value);
    void boolPANGSIT(bool value);
    void MULAI_MASAK();
    void RESETTAMBAHANHARGA();
    void btn_TIDUR();
    Routine TIDUR();

    static void describe(TypeBuilder<PlayerInventory>& t);
};

}  // namespace kedai
