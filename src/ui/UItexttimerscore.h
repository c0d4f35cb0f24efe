#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;
class Text;

// The level's elapsed-time clock: counts minutes and seconds of play, stores them per scene
// and shows them; frozen while the level is finished.
class UItexttimerscore : public Component {
public:
    Ref<Text> text;

    // Looks up the text and starts the clock.
    void on_start() override;
    // A reactivated HUD resumes its clock (deactivation only pauses it).
    void on_enable() override;
    // Developer key Q: the best values of this scene back to 1000.
    void on_frame() override;

    // Every second: shows the time, then (unless finished) adds one second and stores it.
    Routine MULAITIMER();

    static void describe(TypeBuilder<UItexttimerscore>& t);

private:
    bool started_ = false;
};

}  // namespace kedai
