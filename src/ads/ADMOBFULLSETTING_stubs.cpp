#include "ads/ADMOBFULLSETTING.h"

#include "core/AdRecord.h"

// Bodies still to come; each is deleted from here when its real one lands.

namespace kedai {

void ADMOBFULLSETTING::build_app_page_address() {}
bool ADMOBFULLSETTING::start_settings_chain() { return false; }
Routine ADMOBFULLSETTING::runSETTING_DIALOG() { co_return; }
Routine ADMOBFULLSETTING::runSETTING() { co_return; }
void ADMOBFULLSETTING::SHOW_DIALOG_IMAGE_ADS() {}


}  // namespace kedai
