#include "ads/ADMOBFULLSETTING.h"
#include "ads/settings/SettingsChain.h"

// The ad manager's settings pages: the routines are written once over the manager's fields
// in SettingsChain.h.

namespace kedai {

// Start-up step 7; the scene-loaded handler counts from start-up on.
void ADMOBFULLSETTING::build_app_page_address() {
    settings::build_app_page_address(*this);
    started_up = true;
}
bool ADMOBFULLSETTING::start_settings_chain() { return settings::start_settings_chain(*this); }
Routine ADMOBFULLSETTING::runSETTING_DIALOG() { return settings::run_dialog_page(*this); }
Routine ADMOBFULLSETTING::runSETTING() { return settings::run_app_page(*this); }

}  // namespace kedai
