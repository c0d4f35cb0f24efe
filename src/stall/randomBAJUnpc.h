#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// One of the five outfit objects of a spawned person; only the drawn outfit stays.
class randomBAJUnpc : public Component {
public:
    int iniBAJUnomor = 0;  // the outfit number 1..5 of this object

    void on_start() override;
    static void describe(TypeBuilder<randomBAJUnpc>& t);
};

}  // namespace kedai
