// Stand-in for the device header and footer fetch: nothing is fetched yet.
#include "uiproc/devcomm/header_footer_stand_in.h"

#include <atomic>

namespace {
std::atomic<int> g_fetchCalls{0};
std::atomic<int> g_fetchAnswer{0};
}  // namespace

int Bidi_FetchHeaderFooter(HWND, HANDLE, void*, DMode_DeviceOptionBlock*, OEMDEV*, Ui_PageState*) {
  ++g_fetchCalls;
  return g_fetchAnswer;
}

void Bidi_SetFetchHeaderFooterAnswer(int answer) {
  g_fetchAnswer = answer;
}

int Bidi_FetchHeaderFooterCalls(void) {
  return g_fetchCalls;
}
