// Stand-in for the device query of the printer's overlay list.
#include "uiproc/devcomm/overlay_list_stand_in.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace {
std::atomic<int> g_calls{0};
std::mutex g_lock;
std::vector<BYTE> g_answer;
bool g_answers = false;
}  // namespace

int Bidi_FetchOverlayList(HWND, HANDLE, void*, DMode_DeviceOptionBlock*, OEMDEV*,
                          Ui_PageState* state) {
  // Counted before the checks, so a call that has no buffer or finds no answer set counts too.
  ++g_calls;
  if (!state || !state->pOverlayListAnswer) return 0;
  std::memset(state->pOverlayListAnswer, 0, state->cbOverlayListAnswer);
  std::lock_guard<std::mutex> hold(g_lock);
  if (!g_answers) return 0;
  // The shorter of the two sizes is copied: a 10-byte answer in a 64-byte buffer is followed by 54
  // zero bytes, and a longer one is cut.
  std::memcpy(
      state->pOverlayListAnswer, g_answer.data(),
      g_answer.size() < state->cbOverlayListAnswer ? g_answer.size() : state->cbOverlayListAnswer);
  state->bOverlayListFetched = 1;
  return 1;
}

void Bidi_SetFetchOverlayListAnswer(const BYTE* answer, size_t size) {
  std::lock_guard<std::mutex> hold(g_lock);
  // A non-null answer of size 0 still counts as an answer.
  g_answers = answer != nullptr;
  g_answer.assign(answer, answer ? answer + size : answer);
}

int Bidi_FetchOverlayListCalls(void) {
  return g_calls;
}
