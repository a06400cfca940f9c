// Faults of stored values for tests: the registry and the printers' data
// refuse a change. The driver itself never calls this.
#pragma once

#include "platform/win_types.h"

// On the calling thread, after `afterChanges` more calls of RegSetValueExW,
// RegDeleteValueW, SetPrinterDataW(Ex) and DeletePrinterDataW(Ex), the next
// `failures` calls change nothing and answer ERROR_WRITE_FAULT. failures 0
// ends the fault. Other threads are not affected.
PLATAPI void Plat_SetValueWriteFault(DWORD afterChanges, DWORD failures);
