#pragma once
#include <vector>

#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// Our own bowl carrier ("antar" = deliver), the least control that brings a cooked bowl to
// a customer: a seat button clones the bowl (an object tagged "bakso") at the counter and
// carries it to that seat, where it touches the customer sitting there; the bowl is taken
// away `waktuhilang` seconds after it arrives. One bowl in hand at a time. Serving earns nothing.
class antarBAKSO : public Component {
public:
    Prefab BAKSO;                  // the bowl, tagged "bakso", with a trigger volume
    std::vector<ObjectRef> KURSI;  // seats, numbered from 1 in this order
    float speed = 8;               // units per second
    float waktuhilang = 0.25f;     // seconds the bowl stays at the seat
    float tinggibawa = 2.5f;       // carried this high above the seat, clear of other customers
    float tinggimeja = 0.8f;       // put down this high above the seat
    ObjectRef baksodibawa;         // the bowl being carried
    int kursitujuan = 0;           // seat it goes to

    void on_frame() override;
    void ANTAR_BAKSO(int nomorkursi);
    Routine hilangkanBAKSO();
    static void describe(TypeBuilder<antarBAKSO>& t);

private:
    bool over_seat_ = false;
    bool arrived_ = false;
};

}  // namespace kedai
