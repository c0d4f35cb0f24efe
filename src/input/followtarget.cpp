/*
 * Describes the inherited follower fields with followtarget as their owner.
 */
#include "input/followtarget.h"

#include "engine/Registry.h"

namespace kedai {

void followtarget::describe(TypeBuilder<followtarget>& t) { describe_fields<followtarget>(t); }

}  // namespace kedai
