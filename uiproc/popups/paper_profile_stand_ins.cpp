// Stand-in for the paper profile tests and the profile acquisition of the
// profile popups, which are not built yet: a profile output always has its
// profile, and no profiles are fetched.
#include "uiproc/popups/paper_profile_tests.h"

int Pop_IsProfileOutputWithoutProfile(const OEMDEV*) {
  return 0;
}

int Pop_AcquirePaperProfiles(HWND, const void*, BOOL) {
  return 0;
}
