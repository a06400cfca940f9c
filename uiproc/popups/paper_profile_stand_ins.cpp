// Stand-in for the profile acquisition of the profile popups, which is not
// built yet: no profiles are fetched.
#include "uiproc/popups/paper_profile_store.h"

int Pop_AcquirePaperProfiles(HWND, const void*, BOOL) {
  return 0;
}
