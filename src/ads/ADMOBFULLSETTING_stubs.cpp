#include "ads/ADMOBFULLSETTING.h"

#include "core/AdRecord.h"

// Bodies still to come; each is deleted from here when its real one lands.

namespace kedai {



}  // namespace kedai
