#include "uiproc/framework/host_queries.h"

int Ui_GetWindowsVersionCode(void) {
  return 4;
}
