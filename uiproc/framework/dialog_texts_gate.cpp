/*
 * The loader pointer is both the work to do and the flag: it stays set while the loader runs and
 * is cleared afterwards, so callers that find it null pass without taking the lock.
 */
#include "uiproc/framework/dialog_texts_gate.h"

#include <atomic>
#include <mutex>

namespace {

std::mutex g_loadLock;
std::atomic<Ui_DialogTextLoader> g_pending{nullptr};
// The thread running the loader: what it shows or reads meanwhile does not
// wait for itself.
thread_local bool g_loading = false;

}  // namespace

void Ui_DeferDialogTexts(Ui_DialogTextLoader loader) {
  std::lock_guard<std::mutex> hold(g_loadLock);
  g_pending.store(loader, std::memory_order_release);
}

void Ui_CancelDialogTexts(void) {
  // The loading thread already holds this non-recursive mutex, so locking again here would
  // deadlock.
  if (g_loading) return;
  std::lock_guard<std::mutex> hold(g_loadLock);
  g_pending.store(nullptr, std::memory_order_release);
}

void Ui_EnsureDialogTexts(void) {
  if (!g_pending.load(std::memory_order_acquire) || g_loading) return;
  std::lock_guard<std::mutex> hold(g_loadLock);
  // Read again under the lock, because another thread may have run or cancelled the loader
  // meanwhile.
  const Ui_DialogTextLoader loader = g_pending.load(std::memory_order_acquire);
  if (!loader) return;
  g_loading = true;
  loader();
  g_loading = false;
  g_pending.store(nullptr, std::memory_order_release);
}

bool Ui_DialogTextsPending(void) {
  return g_pending.load(std::memory_order_acquire) != nullptr;
}
