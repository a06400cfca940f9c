// Stand-in for the authentication checks, which are not built yet: the
// print-time user setting popup never applies.
#include "uiproc/devcomm/auth_checks.h"

int Auth_CheckPopupUserSettingBox(int, int, int, int, int32_t) {
  return 0;
}
