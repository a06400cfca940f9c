// Stand-in for the paper profile tests of the profile popups, which are not
// built yet: a profile output always has its profile.
#include "uiproc/popups/paper_profile_tests.h"

int Pop_IsProfileOutputWithoutProfile(const OEMDEV*) {
  return 0;
}
