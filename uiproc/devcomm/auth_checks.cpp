/*
 * Tests its arguments alone; a wrong control or a zero nativeSession decides before the others
 * count.
 */
#include "uiproc/devcomm/auth_checks.h"

int Auth_CheckPopupUserSettingBox(int nativeSession, int reserved, int vistaOrLater,
                                  int clientPrinter, int32_t controlId) {
  if (controlId != 2585 || !nativeSession) return 0;
  return reserved == 0 || (vistaOrLater == 0 && clientPrinter) ? 1 : 0;
}
