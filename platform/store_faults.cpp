// Injected failures of value changes (Plat_SetValueWriteFault).
#include "platform/internal.h"
#include "platform/store_control.h"

namespace {
thread_local DWORD t_changePasses = 0;
thread_local DWORD t_changeFailures = 0;
}  // namespace

PLATAPI void Plat_SetValueWriteFault(DWORD afterChanges, DWORD failures) {
  t_changePasses = afterChanges;
  t_changeFailures = failures;
}

namespace plat {
// Each call uses up a pass first, then a failure: after Plat_SetValueWriteFault(2, 1) the first
// two calls answer false, the third true, the fourth false again.
bool TakeValueWriteFault() {
  if (t_changeFailures == 0) return false;
  if (t_changePasses != 0) {
    --t_changePasses;
    return false;
  }
  --t_changeFailures;
  return true;
}
}  // namespace plat
