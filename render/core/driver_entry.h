// The entry of QUARTENX as the graphics engine sees it: the DDI function
// table. The core's shared routines are in core_kit.h.
#pragma once

#include "platform/win_ddi.h"
#include "platform/win_types.h"

#define RDR_DDI_ENTRIES 32

// Exports of QUARTENX.
// A null table answers the number of entries. A count below that sets
// ERROR_BAD_DRIVER_LEVEL and answers 0 without copying; otherwise the whole
// table is copied in its fixed order and the number of entries answered.
DLLEXPORT ULONG WINAPI QueryFunctionTblPtr(DRVFN* table, ULONG count);
// Kept for the engine's sake; nothing calls it and it does nothing.
DLLEXPORT ULONG WINAPI SetChildInfo(ULONG_PTR info);

// The table itself, in the engine's order.
const DRVFN* Rdr_GetDdiTable(void);
