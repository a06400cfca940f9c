// Memory faults for tests: the driver itself never calls this.
#pragma once

#include "platform/win_types.h"

// On the calling thread, after `afterCalls` more GlobalAlloc calls have
// succeeded, the next `failures` calls answer null with
// ERROR_NOT_ENOUGH_MEMORY. failures 0 ends the fault. Other threads and the
// other allocators are not affected.
PLATAPI void Plat_SetGlobalAllocFault(DWORD afterCalls, DWORD failures);

// VirtualQuery reads the whole process map for each answer from now on, as
// it does on a system that cannot be asked for one address: tests check
// both ways give the same answers.
PLATAPI void Plat_ReadWholeProcessMap();
