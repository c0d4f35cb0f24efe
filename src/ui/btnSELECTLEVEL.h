#pragma once
#include <string>

#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// A plain button that loads one scene.
class btnSELECTLEVEL : public Component {
public:
    std::string NAMA_SCENE;

    // Loads NAMA_SCENE at the end of this frame.
    void GANTI_MAP();
    static void describe(TypeBuilder<btnSELECTLEVEL>& t);
};

}  // namespace kedai
