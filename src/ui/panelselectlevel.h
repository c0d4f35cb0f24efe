#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// Pages of the level-select screen: shows page inilevel of maxlevel, wrapping both ways.
class panelselectlevel : public Component {
public:
    int inilevel = 1;
    int maxlevel = 3;
    ObjectRef level1, level2, level3, level4, level5;

    // Next page; after the last comes the first.
    void TAMBAH();
    // Previous page; before the first comes the last.
    void KURANGI();
    // Until the first press the pages keep the activity the scene gave them.
    void update_pages();
    static void describe(TypeBuilder<panelselectlevel>& t);
};

}  // namespace kedai
