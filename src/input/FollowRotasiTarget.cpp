/*
 * Describes the component's fields by passing the builder to describe_fields.
 */
#include "input/FollowRotasiTarget.h"

#include "engine/Registry.h"

namespace kedai {

void FollowRotasiTarget::describe(TypeBuilder<FollowRotasiTarget>& t) { describe_fields<FollowRotasiTarget>(t); }

}  // namespace kedai
