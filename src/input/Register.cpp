/*
 * Pairs each component type of the module with the string it is registered under. Including a
 * header is not enough: a new component also needs its own add call here.
 */
#include "engine/Registry.h"
#include "input/CameraTracksPlayer.h"
#include "input/CameraZoomInOut.h"
#include "input/ControlAnalog.h"
#include "input/ControlAnalogmove.h"
#include "input/ControlSwipe.h"
#include "input/FollowPosisiTarget.h"
#include "input/FollowRotasiTarget.h"
#include "input/JoystickROTATION.h"
#include "input/PlayerControl.h"
#include "input/followtarget.h"

namespace kedai {

// The component types of this module, each under its own name.
void register_input_components(Registry& r) {
    r.add<JoystickROTATION>("JoystickROTATION");
    r.add<ControlAnalog>("ControlAnalog");
    r.add<ControlAnalogmove>("ControlAnalogmove");
    r.add<ControlSwipe>("ControlSwipe");
    r.add<CameraTracksPlayer>("CameraTracksPlayer");
    r.add<FollowPosisiTarget>("FollowPosisiTarget");
    r.add<CameraZoomInOut>("CameraZoomInOut");
    r.add<FollowRotasiTarget>("FollowRotasiTarget");
    // Its base, RotationFollower, supplies the behaviour and is not registered here itself.
    r.add<followtarget>("followtarget");
    r.add<PlayerControl>("PlayerControl");
}

}  // namespace kedai
