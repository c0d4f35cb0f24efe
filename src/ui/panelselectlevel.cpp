/*
 * Moves inilevel round the range 1 to maxlevel, then has update_pages switch the five page objects
 * so that at most one is active.
 */
#include "ui/panelselectlevel.h"

#include "engine/Registry.h"

namespace kedai {

void panelselectlevel::TAMBAH() {
    if (inilevel < maxlevel) ++inilevel;
    else inilevel = 1;
    update_pages();
}

void panelselectlevel::KURANGI() {
    if (inilevel > 1) --inilevel;
    else inilevel = maxlevel;
    update_pages();
}

void panelselectlevel::update_pages() {
    const ObjectRef* pages[] = {&level1, &level2, &level3, &level4, &level5};
    const char* const names[] = {"level1", "level2", "level3", "level4", "level5"};
    for (int i = 0; i < 5; ++i) {
        // The first page also takes values below 1, so 0 still shows level1, while 6 shows no
        // page.
        const bool shown = i == 0 ? inilevel < 2 : inilevel == i + 1;
        // An unset page is logged only when it is the one to show, so with maxlevel 3 the unused
        // level4 and level5 may stay empty.
        if (Object* page = pages[i]->get()) page->set_active(shown);
        else if (shown) log_missing(names[i]);
    }
}

void panelselectlevel::describe(TypeBuilder<panelselectlevel>& t) {
    t.field("inilevel", &panelselectlevel::inilevel)
        .field("maxlevel", &panelselectlevel::maxlevel)
        .field("level1", &panelselectlevel::level1)
        .field("level2", &panelselectlevel::level2)
        .field("level3", &panelselectlevel::level3)
        .field("level4", &panelselectlevel::level4)
        .field("level5", &panelselectlevel::level5)
        .op("TAMBAH", &panelselectlevel::TAMBAH)
        .op("KURANGI", &panelselectlevel::KURANGI);
}

}  // namespace kedai
