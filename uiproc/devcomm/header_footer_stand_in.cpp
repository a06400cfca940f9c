// Stand-in for the device header and footer code: nothing is fetched yet,
// so nothing is copied.
#include "uiproc/devcomm/header_footer_stand_in.h"

#include <atomic>

namespace {
std::atomic<int> g_calls{0};
}  // namespace

void XAPI_ApplyDeviceHeaderFooter(HWND, const void*) {
  ++g_calls;
}

int XAPI_ApplyDeviceHeaderFooterCalls(void) {
  return g_calls;
}
