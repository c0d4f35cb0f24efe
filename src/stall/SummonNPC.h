#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// A spawner of customers and/or passers-by: clones one of five templates at its own pose on
// a random rhythm set by the hour; customers only while the stall has room.
class SummonNPC : public Component {
public:
    Prefab NPC1, NPC2, NPC3, NPC4, NPC5;
    int jumlahpembeliCOPY = 0;
    int jumlahmaksimalpembeliCOPY = 0;
    int randomnpc = 0;
    int randomjumlahmaksimal = 0;
    bool iniNPCPEMBELI = false;     // spawns customers
    bool iniNPChanyajalan = false;  // spawns passers-by

    // Starts the rhythm; the cap follows the table level from here on, before every check.
    void on_start() override;
    void SUMMON_NPC();
    Routine MULAISUMMON();
    static void describe(TypeBuilder<SummonNPC>& t);

private:
    void start_over();
    // The customer cap by table level: 1 -> 4, 2 -> 8, 3 -> 12, above 3 -> 16.
    void follow_table_level();
};

}  // namespace kedai
